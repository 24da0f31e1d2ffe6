// Port names on POSIX systems are device files under /dev; an absolute path names its own.
#include "port_path.h"

std::string PortPath(const std::string& portName)
{
    return portName.starts_with('/') ? portName : "/dev/" + portName;
}
