// One overlapped ReadFile or WriteFile on a COM port and a wait for it that always ends. The
// driver's own time-outs should end every transfer, but some virtual and Bluetooth serial
// drivers ignore them, and some keep a request pending for ever once their adapter is pulled
// out; a wait of INFINITE would then hold the line's thread, and the window closing after it.
#pragma once

#include <windows.h>

#include <cstdint>

enum class TransferEnd {
    Done,          // the driver finished the transfer; done counts the bytes moved
    Failed,        // the driver refused or failed it
    Interrupted,   // the interrupt ended it, and the driver took back the request
    DriverSilent,  // the driver let its own time-out pass by the margin without finishing
};

// How long the driver's time-outs allow a transfer of count bytes: the read or the write
// total, multiplier times count plus constant.
uint64_t DriverTotalMilliseconds(const COMMTIMEOUTS& timeouts, bool reading, uint32_t count);

// What a transfer waits for beside the driver.
struct TransferBounds {
    uint64_t driverMilliseconds;  // the driver's total; the margin is added to it
    HANDLE interrupt;             // an event that ends the wait, or nullptr for none
    // How long the transfer may still go on once the interrupt is raised: 0 for a read, which
    // is cancelled at once; a frame's time on the wire for a write, which a sound driver then
    // finishes, so the slave never sees half a frame.
    DWORD afterInterruptMilliseconds;
};

// Past the driver's total, the time a driver is given before it counts as silent; an adapter
// that answers at all finishes well within it.
inline constexpr DWORD DriverMarginMilliseconds = 1000;
// How long a cancelled request is waited for. Closing the window cancels the transfer under
// way, so this bounds how long a stuck driver holds the window open.
inline constexpr DWORD CancelWaitMilliseconds = 1000;

// Runs the transfer on data (count bytes) and waits within bounds. A request the driver does
// not give back even when cancelled is left to the driver with a copy of the bytes, never
// with data, which the caller may reuse at once.
TransferEnd Transfer(HANDLE port, bool reading, void* data, DWORD count,
                     const TransferBounds& bounds, DWORD& done);
