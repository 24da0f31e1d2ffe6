// Reading and writing the port within the time-outs Configure derived from the baud rate.
// The descriptor stays non-blocking for its whole life, so no read() or write() can wait on
// its own, whatever VMIN/VTIME, flow control or carrier say; the waiting is done by ppoll()
// with the remaining deadline, and only when nothing is there yet.
#include "fd_wait.h"
#include "line_interrupt.h"
#include "serial_port.h"
#include "port_state.h"
#include "rts_direction.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace {

using namespace std::chrono_literals;

std::chrono::milliseconds Milliseconds(unsigned long long ms)
{
    return std::chrono::milliseconds(ms);
}

// What the driver still holds of the bytes written: its queue, and whether the UART or
// adapter reports its transmitter busy. TIOCOUTQ counts the queue; a pseudo-terminal always
// says 0, as its bytes are with the far end once write() took them. The queue leaves out
// what a UART's FIFO and shift register still hold: 8250-type UARTs and FTDI adapters tell
// that through TIOCSERGETLSR; where the ioctl is missing, the queue is all there is to know.
struct SendState {
    int queued = 0;
    bool transmitting = false;
};

bool ReadSendState(int fd, const PortState& state, SendState& send)
{
    if (ioctl(fd, TIOCOUTQ, &send.queued) != 0)
        return false;
    unsigned lineStatus = 0;
    const bool reported = state.readLineStatus != nullptr
        ? state.readLineStatus(fd, lineStatus)
        : state.reportsLineStatus && ioctl(fd, TIOCSERGETLSR, &lineStatus) == 0;
    send.transmitting = reported && (lineStatus & TIOCSER_TEMT) == 0;
    return true;
}

// A USB adapter reports its status once per latency period, 16 ms by default.
constexpr auto UsbLatency = 16ms;
// The characters a transmitter may hold besides the driver's queue: a 16550's FIFO.
constexpr int FifoCharacters = 16;

// Read when more is asked for than has arrived: reads the driver and waits within the
// time-outs.
bool ReadWaiting(int handle, PortState& state, const PortTimeouts& timeouts,
                 const LineInterrupt* interrupt, uint8_t* buffer, int count)
{
    // The clock is read only when a wait is due: bytes that have already arrived are taken at
    // once, and a wait's starting point is then at most one system call late.
    PortClock::time_point total{};
    bool waitedBefore = false;
    bool byteSinceWait = false;
    bool woken = false;
    int got = 0;
    while (got < count) {
        if (state.arrivedStart < state.arrivedEnd) {
            const int take = std::min(count - got, state.arrivedEnd - state.arrivedStart);
            std::copy_n(state.arrived + state.arrivedStart, take, buffer + got);
            state.arrivedStart += take;
            got += take;
            woken = false;
            byteSinceWait = true;
            continue;
        }
        const ssize_t n = read(handle, state.arrived, sizeof state.arrived);
        if (n > 0) {
            state.arrivedStart = 0;
            state.arrivedEnd = static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            return false;  // EIO from a pseudo-terminal whose peer closed, an unplugged adapter
        // With VMIN = 0 a terminal answers 0 both for "nothing yet" and for end of file. Right
        // after ppoll() said readable, nothing means end of file or hang-up: give up rather
        // than spin.
        if (woken)
            return false;
        const auto now = PortClock::now();
        if (!waitedBefore) {
            total = now +
                Milliseconds(static_cast<unsigned long long>(timeouts.readTotalMultiplier) * count +
                             timeouts.readTotalConstant);
            waitedBefore = true;
        }
        // The interval limit runs from the last byte that arrived, within the total.
        auto deadline = total;
        if (byteSinceWait && timeouts.readInterval > 0)
            deadline = std::min(total, now + Milliseconds(timeouts.readInterval));
        byteSinceWait = false;
        if (!WaitForFd(handle, POLLIN, deadline, InterruptFd(interrupt)))
            return false;
        woken = true;
    }
    return true;
}

enum class SentEnd : uint8_t { Reported, Unreported, Failed };

// Waits until the driver holds none of the bytes written; Failed at the deadline. Once the
// queue is empty, a transmitter that still claims to be busy is believed only for as long
// as the frame, one FIFO's worth of characters and the USB latency take from the write's
// start: a status flag that never comes must not fail every exchange. Unreported then, and
// at once if this adapter has been caught at it before.
SentEnd AwaitSent(int handle, PortState& state, unsigned characterMicroseconds,
                  const LineInterrupt* interrupt, PortClock::time_point start, int count,
                  PortClock::time_point deadline)
{
    const auto believedUntil = start + UsbLatency +
        std::chrono::microseconds(static_cast<long long>(count + FifoCharacters) *
                                  characterMicroseconds);
    // Nothing wakes a waiter when the queue runs dry, and tcdrain() cannot be given a
    // deadline, so the queue is looked at again after about the time its bytes take on the
    // line. The 20 ms cap notices the end soon where the queue empties in jumps rather than
    // at the baud rate, as a USB adapter's does.
    for (;;) {
        SendState send;
        if (!ReadSendState(handle, state, send))
            return SentEnd::Failed;
        if (send.queued == 0 && !send.transmitting)
            return SentEnd::Reported;
        const auto now = PortClock::now();
        if (send.queued == 0 && (state.sentUnreported || now >= believedUntil)) {
            state.sentUnreported = true;
            return SentEnd::Unreported;
        }
        if (now >= deadline)
            return SentEnd::Failed;
        const long long left = send.queued + (send.transmitting ? 1 : 0);
        const auto step = std::clamp<PortClock::duration>(
            std::chrono::microseconds(left * characterMicroseconds), 1ms, 20ms);
        auto wakeUp = std::min(deadline, now + step);
        if (send.queued == 0)
            wakeUp = std::min(wakeUp, believedUntil);
        // With no events asked for, only a hang-up or an error ends the sleep early; the
        // bytes will not leave then. The interrupt ends it too: the frame is the driver's by
        // now, and closing the port still lets it go out whole.
        if (WaitForFd(handle, 0, wakeUp, InterruptFd(interrupt)) || PortClock::now() < wakeUp)
            return SentEnd::Failed;
    }
}

// Waits until the time count characters take on the line has passed since start.
bool AwaitWireTime(int handle, unsigned characterMicroseconds, const LineInterrupt* interrupt,
                   PortClock::time_point start, int count)
{
    const auto onWire =
        start + std::chrono::microseconds(static_cast<long long>(count) * characterMicroseconds);
    // As in AwaitSent: only a hang-up, an error or the interrupt end the sleep early.
    return !WaitForFd(handle, 0, onWire, InterruptFd(interrupt)) && PortClock::now() >= onWire;
}

// After a failed write: empties the driver's queue if the write ran out of time.
void DropUnsentAfterDeadline(int handle, const LineInterrupt* interrupt,
                             PortClock::time_point deadline)
{
    // A stuck UART keeps what it was given, and close() then waits up to the driver's
    // closing_wait (30 s) for it to leave; a frame that missed its deadline is of no use
    // anyway. A cancelled write keeps its bytes: a frame already begun is finished.
    if (PortClock::now() >= deadline && !(interrupt != nullptr && interrupt->Raised()))
        tcflush(handle, TCOFLUSH);
}

// RTS held up for one frame where the port times the direction itself: raised when made, and
// dropped when the frame is on the wire or, should the write fail, when it is given up, so a
// failure never leaves the line held against the sensor's answer.
class TimedRts {
public:
    TimedRts(int handle, bool timed)
        : handle(timed ? handle : -1)
    {
        if (this->handle != -1)
            SetRts(this->handle, true);
    }
    ~TimedRts() { Drop(); }
    TimedRts(const TimedRts&) = delete;
    TimedRts& operator=(const TimedRts&) = delete;
    bool Timed() const { return handle != -1; }
    void Drop()
    {
        if (handle != -1)
            SetRts(handle, false);
        handle = -1;
    }

private:
    int handle;
};

}  // namespace

bool SerialPort::Read(uint8_t* buffer, int count)
{
    if (count < 0)
        return false;
    // The usual case while a reply comes in: what is asked for has already arrived. It is
    // kept apart from the waiting below so that it costs a handful of instructions a byte.
    PortState& state = Platform();
    if (state.arrivedEnd - state.arrivedStart >= count) {
        for (int i = 0; i < count; ++i)
            buffer[i] = state.arrived[state.arrivedStart++];
        return true;
    }
    return ReadWaiting(handle, state, timeouts, interrupt, buffer, count);
}

int SerialPort::ReadArrived(uint8_t* buffer, int most, const PortTimeouts& limits)
{
    if (most < 1)
        return 0;
    // What Read has held back comes first; otherwise the driver hands its bytes straight to
    // the caller, as many as it has, in one system call.
    PortState& state = Platform();
    if (state.arrivedStart < state.arrivedEnd) {
        const int take = std::min(most, state.arrivedEnd - state.arrivedStart);
        std::copy_n(state.arrived + state.arrivedStart, take, buffer);
        state.arrivedStart += take;
        return take;
    }
    bool woken = false;
    for (;;) {
        const ssize_t n = read(handle, buffer, static_cast<size_t>(most));
        if (n > 0)
            return static_cast<int>(n);
        if (n < 0 && errno == EINTR)
            continue;
        // As in ReadWaiting: an error, or nothing right after ppoll() said readable, ends it.
        if ((n < 0 && errno != EAGAIN) || woken)
            return 0;
        // The clock is read only when a wait is due, as for Read, and once for it.
        const auto now = PortClock::now();
        const auto deadline = now +
            Milliseconds(static_cast<unsigned long long>(limits.readTotalMultiplier) +
                         limits.readTotalConstant);
        if (!WaitForFd(handle, POLLIN, deadline, InterruptFd(interrupt), now))
            return 0;
        woken = true;
    }
}

bool SerialPort::Write(const uint8_t* data, int count)
{
    if (handle == -1 || count < 0 || (interrupt != nullptr && interrupt->Raised()))
        return false;
    PortState& state = Platform();
    TimedRts rts(handle, state.direction == DirectionWay::TimedRts);
    const auto start = PortClock::now();
    const auto deadline = start +
        Milliseconds(static_cast<unsigned long long>(timeouts.writeTotalMultiplier) * count +
                     timeouts.writeTotalConstant);
    int sent = 0;
    while (sent < count) {
        const ssize_t n = write(handle, data + sent, count - sent);
        if (n > 0) {
            sent += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || errno != EAGAIN)
            return false;
        // Output buffer full (flow control, a slow line): wait for room within the time-out.
        // Once part of the frame is out, the interrupt no longer ends the wait: the rest
        // follows, or the slave would take the next frame's start for this one's end.
        if (!WaitForFd(handle, POLLOUT, deadline, sent == 0 ? InterruptFd(interrupt) : -1)) {
            DropUnsentAfterDeadline(handle, interrupt, deadline);
            return false;
        }
    }
    // write() returns once the driver has queued the bytes; the reply's time-outs must not
    // run while the request is still going out, nor a broadcast count as sent before it is.
    // With RTS timed here, the clock says first when the last stop bit is out; the driver's
    // queue and shift register, looked at only every so often, then merely confirm it, so
    // RTS drops within a fraction of a character of the frame's end, before a sensor that
    // answers after 3.5 characters begins.
    if (rts.Timed() && !AwaitWireTime(handle, characterMicroseconds, interrupt, start, count))
        return false;
    const SentEnd end =
        AwaitSent(handle, state, characterMicroseconds, interrupt, start, count, deadline);
    if (end == SentEnd::Failed) {
        DropUnsentAfterDeadline(handle, interrupt, deadline);
        return false;
    }
    // An adapter that does not report its end is taken at the clock's word, as one that
    // cannot: the frame's end is the computed one.
    if ((end == SentEnd::Unreported || state.waitsForWireTime) &&
        !AwaitWireTime(handle, characterMicroseconds, interrupt, start, count))
        return false;
    rts.Drop();
    NoteWireTime(start, count, end == SentEnd::Unreported);
    return true;
}

bool SerialPort::SentUnreported() const
{
    return platform->sentUnreported;
}
