// Port names on POSIX systems are device files under /dev; an absolute path names its own,
// and a network name no file at all.
#include "port_path.h"

#include "network_address.h"

std::string PortPath(const std::string& portName)
{
    return portName.starts_with('/') || HasNetworkScheme(portName) ? portName
                                                                   : "/dev/" + portName;
}
