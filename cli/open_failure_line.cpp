// A script's author who means the console (a board whose only serial port it is) learns
// here how to have it.
#include "open_failure_line.h"

#include "line_port.h"
#include "output_lines.h"
#include "port_failure.h"

std::string OpenFailureLine(const std::string& path, const LinePort& port)
{
    std::string reason = PortFailureReason(port);
    if (port.OpenError() == LinePort::SystemConsoleError)
        reason += " Give --force to use it all the same.";
    return MessageLine(CannotOpenText(path), reason);
}
