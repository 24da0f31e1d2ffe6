// The one scope of an open port: whatever opens the port for a job (the poll, the parameter
// change, the search) closes it when the job's scope ends, by whichever path it ends: a
// return, a failure half-way, an exception from a callback. Closing a port that never
// opened costs nothing.
#pragma once

#include "line_port.h"

class OpenPortScope {
public:
    explicit OpenPortScope(LinePort& port)
        : port(port)
    {
    }
    ~OpenPortScope() { port.Close(); }
    OpenPortScope(const OpenPortScope&) = delete;
    OpenPortScope& operator=(const OpenPortScope&) = delete;

private:
    LinePort& port;
};
