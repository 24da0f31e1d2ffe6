// Reads the device link and the UART type of a tty's sysfs directory, with plain system
// calls: the check runs before every open of a serial port.
#include "tty_sysfs.h"

#include "path_buffer.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <system_error>

bool HasSerialHardware(const char* ttyDir)
{
    PathBuffer device;
    if (!device.Append(ttyDir).Append("/device").Fits() || access(device.CString(), F_OK) != 0)
        return false;
    // Only serial-core ports carry a type; USB ACM and the like have none and are real.
    PathBuffer typePath;
    if (!typePath.Append(ttyDir).Append("/type").Fits())
        return false;
    const int fd = open(typePath.CString(), O_RDONLY | O_CLOEXEC);
    if (fd == -1)
        return true;
    char text[16];
    const ssize_t length = read(fd, text, sizeof text);
    close(fd);
    int type = 0;
    if (length > 0 && std::from_chars(text, text + length, type).ec == std::errc())
        return type != 0;
    return true;
}
