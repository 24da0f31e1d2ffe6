// Windows keeps no running count of parity and framing errors: ClearCommError only flags
// that some occurred since its last call, and the port's own waits make that call. A failed
// exchange is therefore told by what arrived, without the driver's counts.
#include "port.h"

void MyPort::MarkInputErrors() { }

bool MyPort::TakeInputErrorCounts(uint32_t&, uint32_t&)
{
    return false;
}
