// The "Error" box's text is the same on every system; only the reason beside it is the
// system's (posix/port_failure.cpp, win32/port_failure.cpp). A line over the network is
// reached, not opened: the words say which of the two failed.
#include "port_failure.h"

#include "network_address.h"

std::string CannotOpenText(const std::string& path)
{
    if (HasNetworkScheme(path))
        return "Can not reach the serial line at \"" + path + "\"";
    return "Can not open serial port \"" + path + "\"";
}
