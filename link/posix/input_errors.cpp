// The driver's own count of parity and framing errors, which a real UART keeps and a
// pseudo-terminal does not: the surest sign of a wrong baud rate or parity where there is
// one. Linux hands the counters out through TIOCGICOUNT.
#include "uPort.h"

#include <linux/serial.h>
#include <sys/ioctl.h>

namespace {

bool ReadCounters(int handle, serial_icounter_struct& counters)
{
    return handle != -1 && ioctl(handle, TIOCGICOUNT, &counters) == 0;
}

}  // namespace

void MyRs232Port::MarkInputErrors()
{
    serial_icounter_struct counters{};
    inputErrorsMarked = ReadCounters(handle, counters);
    markedParityErrors = static_cast<uint32_t>(counters.parity);
    markedFramingErrors = static_cast<uint32_t>(counters.frame);
}

void MyRs232Port::TakeInputErrors()
{
    serial_icounter_struct counters{};
    if (!inputErrorsMarked || !ReadCounters(handle, counters))
        return;
    // Each failure counts from the one before, so errors are never told twice.
    diagnosis.parityErrors = static_cast<uint32_t>(counters.parity) - markedParityErrors;
    diagnosis.framingErrors = static_cast<uint32_t>(counters.frame) - markedFramingErrors;
    markedParityErrors = static_cast<uint32_t>(counters.parity);
    markedFramingErrors = static_cast<uint32_t>(counters.frame);
}
