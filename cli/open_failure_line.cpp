// A script's author who means the console (a board whose only serial port it is) learns
// here how to have it.
#include "open_failure_line.h"

#include "output_lines.h"
#include "serial_port.h"
#include "port_failure.h"

std::string OpenFailureLine(const std::string& path, int error)
{
    std::string reason = OpenFailureReason(error);
    if (error == SerialPort::SystemConsoleError)
        reason += " Give --force to use it all the same.";
    return MessageLine(CannotOpenText(path), reason);
}
