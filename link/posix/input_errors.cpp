// The driver's own count of parity and framing errors, which a real UART keeps and a
// pseudo-terminal does not: the surest sign of a wrong baud rate or parity where there is
// one. Linux hands the counters out through TIOCGICOUNT.
#include "serial_port.h"
#include "port_state.h"

#include <linux/serial.h>
#include <sys/ioctl.h>

namespace {

bool ReadCounters(int handle, serial_icounter_struct& counters)
{
    return handle != -1 && ioctl(handle, TIOCGICOUNT, &counters) == 0;
}

}  // namespace

void SerialPort::MarkInputErrors()
{
    PortState& state = Platform();
    serial_icounter_struct counters{};
    state.inputErrorsMarked = ReadCounters(handle, counters);
    state.markedParityErrors = static_cast<uint32_t>(counters.parity);
    state.markedFramingErrors = static_cast<uint32_t>(counters.frame);
}

bool SerialPort::TakeInputErrorCounts(uint32_t& parityErrors, uint32_t& framingErrors)
{
    PortState& state = Platform();
    serial_icounter_struct counters{};
    if (!state.inputErrorsMarked || !ReadCounters(handle, counters))
        return false;
    // Each failure counts from the one before, so errors are never told twice.
    parityErrors = static_cast<uint32_t>(counters.parity) - state.markedParityErrors;
    framingErrors = static_cast<uint32_t>(counters.frame) - state.markedFramingErrors;
    state.markedParityErrors = static_cast<uint32_t>(counters.parity);
    state.markedFramingErrors = static_cast<uint32_t>(counters.frame);
    return true;
}
