// Reading and writing the COM port within the time-outs Configure derived from the baud
// rate. The driver keeps the time-outs (SetCommTimeouts), so one ReadFile of n bytes ends
// when they are in, when the total time-out for n bytes is up, or when the interval after a
// byte passes in silence. Each transfer is overlapped and waited for beside the line's
// interrupt, so a raise ends a read at once; a write, once begun, is always finished.
#include "comm_settings.h"
#include "line_interrupt.h"
#include "port.h"

#include <windows.h>

#include <algorithm>
#include <chrono>

namespace {

HANDLE Os(PortHandle handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

// One overlapped ReadFile or WriteFile and its wait. When cancel (an interrupt's event, or
// nullptr) is signalled first, the transfer is cancelled and fails; otherwise done holds
// the bytes moved.
bool Transfer(HANDLE port, bool reading, void* data, DWORD count, HANDLE cancel, DWORD& done)
{
    done = 0;
    OVERLAPPED overlapped{};
    overlapped.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (overlapped.hEvent == nullptr)
        return false;
    const BOOL finished = reading ? ReadFile(port, data, count, nullptr, &overlapped)
                                  : WriteFile(port, data, count, nullptr, &overlapped);
    bool cancelled = false;
    bool ok = true;
    if (!finished && GetLastError() != ERROR_IO_PENDING) {
        ok = false;
    } else if (!finished) {
        const HANDLE events[2] = {overlapped.hEvent, cancel};
        const DWORD woken = WaitForMultipleObjects(cancel != nullptr ? 2 : 1, events, FALSE, INFINITE);
        if (woken != WAIT_OBJECT_0) {
            CancelIoEx(port, &overlapped);
            cancelled = true;
        }
    }
    // Waits for a cancelled transfer too: the OVERLAPPED record must outlive it.
    if (ok)
        ok = GetOverlappedResult(port, &overlapped, &done, TRUE) != 0;
    CloseHandle(overlapped.hEvent);
    return ok && !cancelled;
}

}  // namespace

bool MyPort::Read(uint8_t* buffer, int count)
{
    if (count < 0)
        return false;
    if (count == 0)
        return true;
    HANDLE port = Os(handle);
    const HANDLE cancel = interrupt != nullptr && interrupt->Fd() != -1 ? Os(interrupt->Fd()) : nullptr;
    DWORD got = 0;
    return ApplyTimeouts(port, ToCommTimeouts(timeouts)) &&
        Transfer(port, true, buffer, static_cast<DWORD>(count), cancel, got) &&
        got == static_cast<DWORD>(count);
}

bool MyPort::Write(const uint8_t* data, int count)
{
    if (handle == -1 || count < 0 || (interrupt != nullptr && interrupt->Raised()))
        return false;
    HANDLE port = Os(handle);
    DWORD sent = 0;
    if (!ApplyTimeouts(port, ToCommTimeouts(timeouts)))
        return false;
    // WriteFile completes once the driver has the bytes, the UART's FIFO or a USB adapter
    // still holding them: their end on the wire is reckoned from here.
    const auto start = std::chrono::steady_clock::now();
    // No cancel event: the slave would take the next frame's start for the rest of this one.
    if (!Transfer(port, false, const_cast<uint8_t*>(data), static_cast<DWORD>(count), nullptr,
                  sent) ||
        sent != static_cast<DWORD>(count))
        return false;
    NoteWireTime(start, count);
    return true;
}

bool MyPort::AwaitSilence(std::chrono::microseconds silence,
                          std::chrono::steady_clock::time_point quietSince)
{
    using Clock = std::chrono::steady_clock;
    // As on POSIX, a line that never falls quiet is given up on after a second.
    constexpr auto longestWait = std::chrono::seconds(1);
    if (handle == -1)
        return false;
    HANDLE port = Os(handle);
    const auto giveUp = Clock::now() + longestWait;
    for (;;) {
        // Cancelled, the caller has no use for the silence: nothing it would send may go out.
        if (interrupt != nullptr && interrupt->Raised())
            return false;
        DWORD errors = 0;
        COMSTAT status{};
        if (!ClearCommError(port, &errors, &status))
            return false;
        if (status.cbInQue > 0) {
            PurgeComm(port, PURGE_RXCLEAR);
            quietSince = Clock::now();
        }
        const auto now = Clock::now();
        const auto until = std::min(quietSince + silence, giveUp);
        if (now >= until)
            return true;
        // The driver offers no wait for "no byte for so long"; looking every millisecond (the
        // timer's period while the port is open) keeps the silence within about one.
        ::Sleep(1);
    }
}

bool MyPort::LineGone() const
{
    if (handle == -1)
        return true;
    // An unplugged USB adapter makes every call on its handle fail.
    DWORD errors = 0;
    COMSTAT status{};
    return !ClearCommError(Os(handle), &errors, &status);
}

// Windows reads nothing ahead: each ReadFile takes only what was asked for.
int MyPort::ReadAhead(const uint8_t*&) const
{
    return 0;
}
