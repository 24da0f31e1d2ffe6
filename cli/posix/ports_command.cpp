// The same list the window's port list drops down, read from the machine at each call, with
// the adapter behind each port where sysfs knows it: the column that tells two alike apart.
#include "ports_command.h"

#include "exit_status.h"
#include "output_lines.h"
#include "serial_adapter.h"
#include "serial_ports.h"
#include "port_path.h"

#include <algorithm>

namespace {

nlohmann::ordered_json TextOrNull(const std::string& text)
{
    return text.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(text);
}

}  // namespace

const char* const PortArgumentHelp =
    "serial port: a name under /dev such as ttyUSB0, or an absolute path";

int RunPorts(bool json)
{
    const std::vector<PresentPort> ports = ListSerialPorts();
    size_t width = 0;
    for (const PresentPort& port : ports)
        width = std::max(width, port.name.size());
    for (const auto& [name, description] : ports) {
        if (json) {
            const SerialAdapter adapter = AdapterOf(name);
            nlohmann::ordered_json object{{"port", name}, {"path", PortPath(name)}};
            if (adapter.Known())
                object["adapter"] = {{"maker", TextOrNull(adapter.maker)},
                                     {"model", TextOrNull(adapter.model)},
                                     {"serial", TextOrNull(adapter.serial)}};
            PrintJsonLine(object);
        } else if (!description.empty()) {
            PrintLine(name + std::string(width - name.size() + 2, ' ') + description);
        } else {
            PrintLine(name);
        }
    }
    return ExitDone;
}
