// Resolving a long name to the device's own: only the node matters to Open, which checks
// what it finds there as it would for a name typed in full.
#include "device_path.h"

#include "network_address.h"
#include "serial_port.h"

#include <filesystem>
#include <system_error>

std::string OpenablePath(const std::string& path)
{
    // A network name leads to no file; its length is no serial device's limit.
    if (path.size() <= SerialPort::MaxPathLength || HasNetworkScheme(path))
        return path;
    std::error_code error;
    const std::string device = std::filesystem::canonical(path, error).string();
    return !error && device.size() <= SerialPort::MaxPathLength ? device : path;
}
