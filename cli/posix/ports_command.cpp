// The same list the window's port list drops down, read from the machine at each call.
#include "ports_command.h"

#include "exit_status.h"
#include "output_lines.h"
#include "serial_ports.h"
#include "tick_cycle.h"

const char* const PortArgumentHelp =
    "serial port: a name under /dev such as ttyUSB0, or an absolute path";

int RunPorts(bool json)
{
    for (const std::string& name : ListSerialPorts()) {
        if (json)
            PrintJsonLine({{"port", name}, {"path", TickCycle::PortPath(name)}});
        else
            PrintLine(name);
    }
    return ExitDone;
}
