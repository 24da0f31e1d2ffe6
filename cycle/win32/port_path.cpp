// Port names on Windows are opened in the device namespace, which reaches COM10 and above
// as well as COM1; a name typed with its own "\\" prefix (\\.\COM5, \\?\...) is kept, and so
// is a network name, which names no device.
#include "port_path.h"

#include "network_address.h"

std::string PortPath(const std::string& portName)
{
    return portName.starts_with("\\\\") || HasNetworkScheme(portName) ? portName
                                                                      : "\\\\.\\" + portName;
}
