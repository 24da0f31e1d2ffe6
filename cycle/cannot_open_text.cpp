// The "Error" box's text is the same on every system; only the reason beside it is the
// system's (posix/port_failure.cpp, win32/port_failure.cpp), or the network port's. A line
// over the network is reached, not opened: the words say which of the two failed.
#include "port_failure.h"

#include "line_port.h"
#include "network_address.h"

std::string CannotOpenText(const std::string& path)
{
    if (HasNetworkScheme(path))
        return "Can not reach the serial line at \"" + path + "\"";
    return "Can not open serial port \"" + path + "\"";
}

std::string OpenFailureReason(const LinePort& port)
{
    return port.OpenError() == LinePort::NetworkOpenError ? port.NetworkProblem()
                                                          : OpenFailureReason(port.OpenError());
}

std::string PortFailureReason(const LinePort& port)
{
    if (port.OpenError() != 0)
        return OpenFailureReason(port);
    return port.IsNetwork() ? port.NetworkProblem() : ConfigureFailureReason;
}
