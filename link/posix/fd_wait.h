// Waiting on a descriptor until an absolute deadline, so that every read and write of the
// port ends when its time-out says, whatever blocking behaviour the device's settings give.
#pragma once

#include <chrono>

using PortClock = std::chrono::steady_clock;

class LineInterrupt;

// Waits until fd reports any of events (POLLIN, POLLOUT) or a hang-up. False when the
// deadline passes first, when interruptFd (a LineInterrupt's, or -1 for none) turns readable,
// or when the descriptor reports an error (a hung-up terminal does); a hang-up without an
// error counts as ready, so the read or write that follows meets the end. An fd of -1 waits
// on the interrupt alone.
bool WaitForFd(int fd, short events, PortClock::time_point deadline, int interruptFd = -1);
// The same, counted from now, which the caller has just read off the clock to set the
// deadline: the wait then costs no second look at it.
bool WaitForFd(int fd, short events, PortClock::time_point deadline, int interruptFd,
               PortClock::time_point now);

// The descriptor a wait puts beside its own for the interrupt; -1 for none.
int InterruptFd(const LineInterrupt* interrupt);
