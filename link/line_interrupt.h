// A way to end the line's waits from outside the thread that waits: closing the window, or
// Ctrl-C in a terminal, must not sit out a read time-out or a 200 ms pause first.
#pragma once

#include "port_handle.h"

class LineInterrupt {
public:
    LineInterrupt();
    ~LineInterrupt();
    LineInterrupt(const LineInterrupt&) = delete;
    LineInterrupt& operator=(const LineInterrupt&) = delete;

    // One write() to the eventfd and nothing else, so a signal handler may call it. It stays
    // raised until Clear.
    void Raise();
    void Clear();
    bool Raised() const;

    // Readable while raised: a wait puts it beside its own descriptor in the same ppoll().
    // On Windows a manual-reset event, signalled while raised, that a wait puts beside its
    // overlapped I/O's event.
    PortHandle Fd() const { return fd; }

    // Sleeps for milliseconds; false when raised before the time is up (or already raised).
    bool Sleep(unsigned milliseconds) const;

private:
    // The eventfd's counter is the only state, so raising from another thread or a signal
    // handler needs no lock. If no eventfd (or event) can be had this is -1: nothing wakes on
    // it and the waits end by their deadlines alone.
    PortHandle fd;
};
