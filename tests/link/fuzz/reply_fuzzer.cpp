// Whatever a line delivers must never make the Modbus master read or write outside its
// buffers, hang, or misbehave. The input's first two bytes choose the slave address, the
// buffer sizes and the quantity; the rest arrives as the line's bytes after each request,
// through a socket pair whose end of data ends each read at once, so every run is quick.
#include "modbus_master.h"
#include "serial_port.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

volatile uint8_t requestSink;

// The port reading the fuzz input as the line's bytes. Its requests are not sent: the far end
// takes nothing. Each request is answered by the whole input anew, through a socket pair of
// its own whose end of data ends each read at once: the master drops what waits before a
// request, so input fed once would reach only the first transaction.
class SocketPort : public SerialPort {
public:
    SocketPort(const uint8_t* input, size_t inputSize)
        : input(input)
        , inputSize(inputSize)
    {
        Feed();
    }
    bool Write(const uint8_t* data, int count) override
    {
        // Every byte is read, so a frame reaching outside the master's buffer still shows.
        for (int i = 0; i < count; ++i)
            requestSink = static_cast<uint8_t>(requestSink ^ data[i]);
        Feed();
        return count >= 0;
    }

private:
    void Feed()
    {
        int line[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, line) != 0)
            return;
        size_t fed = 0;
        while (fed < inputSize) {
            const ssize_t n =
                send(line[1], input + fed, inputSize - fed, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n <= 0)
                break;  // what the socket cannot hold is left out
            fed += static_cast<size_t>(n);
        }
        close(line[1]);
        if (handle != -1)
            close(static_cast<int>(handle));
        handle = line[0];
    }

    const uint8_t* input;
    size_t inputSize;
};

// The window's sizes, the least the transactions rely on, and sizes too small for them.
constexpr int kBufferSizes[][2] = {{1024, 1024}, {260, 255}, {8, 8}, {3, 4}};

volatile uint16_t registerSink;

void ReadRegisters(const ModbusRtuMaster& port)
{
    for (uint16_t index : {0, 1, 2, 3, 127, 128, 509, 510, 0xFFFF})
        registerSink = static_cast<uint16_t>(registerSink ^ port.GetRegister(index));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t slave = data[0];
    const uint8_t shape = data[1];
    data += 2;
    size -= 2;

    const auto& sizes = kBufferSizes[shape & 3];
    SocketPort port(data, size);
    ModbusRtuMaster master(port, sizes[0], sizes[1]);
    const uint16_t quantity = shape >> 2;  // 0 to 63
    uint8_t values[2 * 127];
    std::memset(values, shape, sizeof values);

    master.ReadInputRegisters(slave, 100, quantity);
    ReadRegisters(master);
    master.ReadHoldingRegisters(slave, 0, quantity);
    ReadRegisters(master);
    // Twice the quantity reaches past the 123 registers a write may carry.
    master.WriteMultipleRegisters(slave, 512, static_cast<uint16_t>(2 * quantity), values);
    master.WriteMultipleRegisters(0, 0, static_cast<uint16_t>(2 * quantity), values);
    ReadRegisters(master);

    port.Close();
    return 0;
}
