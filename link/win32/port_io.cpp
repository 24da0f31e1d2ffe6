// Reading and writing the COM port within the time-outs Configure derived from the baud
// rate. The driver keeps the time-outs (SetCommTimeouts), so one ReadFile of n bytes ends
// when they are in, when the total time-out for n bytes is up, or when the interval after a
// byte passes in silence. Each transfer is overlapped and waited for beside the line's
// interrupt, so a raise ends a read at once; a write is left its frame's time on the wire.
// A driver that lets its time-out pass unheeded is given up on (overlapped_transfer.cpp),
// and the port then fails every call until it is opened again.
#include "comm_settings.h"
#include "line_interrupt.h"
#include "overlapped_transfer.h"
#include "serial_port.h"
#include "port_state.h"
#include "rts_direction.h"
#include "silence_timer.h"

#include <windows.h>

#include <algorithm>
#include <chrono>

namespace {

HANDLE Os(PortHandle handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

HANDLE CancelEvent(const LineInterrupt* interrupt)
{
    return interrupt != nullptr && interrupt->Fd() != -1 ? Os(interrupt->Fd()) : nullptr;
}

// RTS held up for one frame where the port times the direction itself: raised when made, and
// dropped when the frame is on the wire or, should the write fail, when it is given up, so a
// failure never leaves the line held against the sensor's answer.
class TimedRts {
public:
    TimedRts(HANDLE port, const PortState& state)
        : port(state.direction == DirectionWay::TimedRts ? port : nullptr)
        , dtrOn(state.dtrOn)
    {
        if (this->port != nullptr)
            SetRts(this->port, dtrOn, true);
    }
    ~TimedRts() { Drop(); }
    TimedRts(const TimedRts&) = delete;
    TimedRts& operator=(const TimedRts&) = delete;
    bool Timed() const { return port != nullptr; }
    void Drop()
    {
        if (port != nullptr)
            SetRts(port, dtrOn, false);
        port = nullptr;
    }

private:
    HANDLE port;
    bool dtrOn;
};

// Reads exactly count bytes within the time-outs given.
bool ReadWithin(PortHandle handle, PortState& state, const PortTimeouts& timeouts,
                const LineInterrupt* interrupt, uint8_t* buffer, int count)
{
    if (count < 0)
        return false;
    if (count == 0)
        return true;
    if (handle == -1 || state.driverSilent)
        return false;
    HANDLE port = Os(handle);
    const COMMTIMEOUTS limits = ToCommTimeouts(timeouts);
    const TransferBounds bounds{DriverTotalMilliseconds(limits, true, static_cast<uint32_t>(count)),
                                CancelEvent(interrupt), 0};
    DWORD got = 0;
    if (!ApplyTimeouts(port, limits))
        return false;
    const TransferEnd end = Transfer(port, true, buffer, static_cast<DWORD>(count), bounds, got);
    state.driverSilent = end == TransferEnd::DriverSilent;
    return end == TransferEnd::Done && got == static_cast<DWORD>(count);
}

}  // namespace

bool SerialPort::Read(uint8_t* buffer, int count)
{
    return ReadWithin(handle, *platform, timeouts, interrupt, buffer, count);
}

// Windows reads nothing ahead, so what has arrived with the first byte stays with the driver.
int SerialPort::ReadArrived(uint8_t* buffer, int most, const PortTimeouts& limits)
{
    return most >= 1 && ReadWithin(handle, *platform, limits, interrupt, buffer, 1) ? 1 : 0;
}

bool SerialPort::Write(const uint8_t* data, int count)
{
    if (handle == -1 || platform->driverSilent || count < 0 ||
        (interrupt != nullptr && interrupt->Raised()))
        return false;
    HANDLE port = Os(handle);
    const COMMTIMEOUTS limits = ToCommTimeouts(timeouts);
    // Raised during the write, the interrupt leaves it the frame's time on the wire and a
    // little more: the slave would take the next frame's start for the rest of this one.
    constexpr DWORD writeGraceMilliseconds = 100;
    const DWORD wireMilliseconds = static_cast<DWORD>(
        static_cast<uint64_t>(count) * characterMicroseconds / 1000);
    const TransferBounds bounds{DriverTotalMilliseconds(limits, false, static_cast<uint32_t>(count)),
                                CancelEvent(interrupt), wireMilliseconds + writeGraceMilliseconds};
    DWORD sent = 0;
    if (!ApplyTimeouts(port, limits))
        return false;
    TimedRts rts(port, *platform);
    // WriteFile completes once the driver has the bytes, the UART's FIFO or a USB adapter
    // still holding them: their end on the wire is reckoned from here.
    const auto start = std::chrono::steady_clock::now();
    const TransferEnd end = Transfer(port, false, const_cast<uint8_t*>(data),
                                     static_cast<DWORD>(count), bounds, sent);
    platform->driverSilent = end == TransferEnd::DriverSilent;
    if (end != TransferEnd::Done || sent != static_cast<DWORD>(count))
        return false;
    NoteWireTime(start, count);
    // The driver tells no more than that it has the bytes: RTS drops by the clock, when the
    // last stop bit is out, before a sensor that answers after 3.5 characters begins.
    if (rts.Timed()) {
        AwaitLineClear();
        rts.Drop();
    }
    return true;
}

bool SerialPort::AwaitSilence(std::chrono::microseconds silence,
                              std::chrono::steady_clock::time_point quietSince)
{
    using Clock = std::chrono::steady_clock;
    // As on POSIX, a line that never falls quiet is given up on after a second.
    constexpr auto longestWait = std::chrono::seconds(1);
    if (handle == -1 || platform->driverSilent)
        return false;
    HANDLE port = Os(handle);
    SilenceTimer timer;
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
        // The driver offers no wait for "no byte for so long"; looking every millisecond keeps
        // the silence within about one.
        timer.Sleep(1);
    }
}

bool SerialPort::LineGone() const
{
    if (handle == -1 || platform->driverSilent)
        return true;
    // An unplugged USB adapter makes every call on its handle fail.
    DWORD errors = 0;
    COMSTAT status{};
    return !ClearCommError(Os(handle), &errors, &status);
}
