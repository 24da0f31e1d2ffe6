// A job's own cancellation set into the port for the job's run: raising it ends that job's
// waits and no other's. What the port had before comes back when the job ends, also by an
// exception, so the port never points at a cancellation that is gone.
#pragma once

#include "line_port.h"

class PortInterruptScope {
public:
    PortInterruptScope(LinePort& port, const LineInterrupt& cancel)
        : port(port)
        , previous(port.Interrupt())
    {
        port.SetInterrupt(&cancel);
    }
    ~PortInterruptScope() { port.SetInterrupt(previous); }
    PortInterruptScope(const PortInterruptScope&) = delete;
    PortInterruptScope& operator=(const PortInterruptScope&) = delete;

private:
    LinePort& port;
    const LineInterrupt* previous;
};
