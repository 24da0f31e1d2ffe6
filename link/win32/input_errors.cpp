// Windows keeps no running count of parity and framing errors: ClearCommError only flags
// that some occurred since its last call, and the port's own waits make that call. A failed
// exchange is therefore told by what arrived, without the driver's counts.
#include "serial_port.h"

void SerialPort::MarkInputErrors()
{
}

bool SerialPort::TakeInputErrorCounts(uint32_t&, uint32_t&)
{
    return false;
}
