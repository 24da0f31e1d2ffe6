// What MyPort is on every system: the buffers it owns and the name it keeps. Opening, the
// I/O and closing are the system's (link/posix, link/win32).
#include "port_name.h"
#include "uPort.h"

#include <algorithm>
#include <cstring>

MyPort::MyPort(int rxSize, int txSize)
    : rxSize(std::max(rxSize, 0))
    , txSize(std::max(txSize, 0))
    , rxBuffer(std::make_unique<uint8_t[]>(this->rxSize))
    , txBuffer(std::make_unique<uint8_t[]>(this->txSize))
{
    std::fill(std::begin(portName), std::end(portName), '\0');
    // Registers read before any reply then show as absent (0xFFFF), as after a short reply.
    std::fill_n(rxBuffer.get(), this->rxSize, 0xFF);
}

// Closing here as well costs nothing when the owner has closed, and otherwise keeps the
// handle and the exclusive claim from outliving the object.
MyPort::~MyPort()
{
    Close();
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
