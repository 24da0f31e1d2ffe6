// What SerialPort is on every system: the name it keeps, the start of Open and the time-outs that
// follow from the baud rate. Opening, the I/O and closing are the
// system's (link/posix, link/win32).
#include "open_errors.h"
#include "serial_port.h"
#include "port_name.h"
#include "port_state.h"

#include <algorithm>
#include <cstring>

PortTimeouts PortTimeouts::ForBaud(uint32_t baud)
{
    // 256 ms at 1200 baud, halving as the speed doubles: about thirty characters' time at
    // any rate, plus a fixed allowance for the sensor to start answering.
    const unsigned interval = 256 / (baud / 1200);
    return PortTimeouts{interval, interval + 100, 200, 1000, 20};
}

SerialPort::SerialPort()
    : platform(std::make_unique<PortState>())
{
    std::fill(std::begin(portName), std::end(portName), '\0');
}

// Closing here as well costs nothing when the owner has closed, and otherwise keeps the
// handle and the exclusive claim from outliving the object.
SerialPort::~SerialPort()
{
    Close();
}

bool SerialPort::ClaimPortName(const char*& path)
{
    // Opening over an open handle would either leak it or take it away from its user.
    if (handle != -1) {
        openError = PortBusyError;
        return false;
    }
    if (path == nullptr)
        path = "";
    if (!CopyPortName(portName, sizeof portName, path)) {
        openError = PortNameTooLongError;
        return false;
    }
    return true;
}

bool CopyPortName(char* name, std::size_t size, const char* path)
{
    const std::size_t length = strnlen(path, size);
    if (length == size) {
        std::memcpy(name, path, size - 1);
        name[size - 1] = '\0';
        return false;
    }
    std::memcpy(name, path, length + 1);
    return true;
}
