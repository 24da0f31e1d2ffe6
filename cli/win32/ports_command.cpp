// The system's COM ports, each with the name Device Manager gives it where there is one, so a
// technician can tell the USB adapter from the machine's own port.
#include "ports_command.h"

#include "exit_status.h"
#include "output_lines.h"
#include "serial_ports.h"
#include "port_path.h"

const char* const PortArgumentHelp =
    "serial port: a COM port such as COM5, or a path such as \\\\.\\COM5";

int RunPorts(bool json)
{
    for (const PresentPort& port : ListSerialPorts()) {
        if (json) {
            nlohmann::ordered_json line{{"port", port.name}, {"path", PortPath(port.name)}};
            if (!port.description.empty())
                line["description"] = port.description;
            PrintJsonLine(line);
        } else {
            PrintLine(port.description.empty() ? port.name : port.name + "  " + port.description);
        }
    }
    return ExitDone;
}
