// Windows keeps no running count of parity and framing errors: ClearCommError only flags
// that some occurred since its last call, and the port's own waits make that call. A failed
// exchange is therefore told by what arrived, without the driver's counts.
#include "uPort.h"

void MyRs232Port::MarkInputErrors()
{
    inputErrorsMarked = false;
}

void MyRs232Port::TakeInputErrors() { }
