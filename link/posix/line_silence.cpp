// Quiet on the line before a request: a slow answer to the previous request, or noise from a
// sensor at another speed, must neither meet the next reply's synchronisation nor be taken
// for it. Modbus RTU frames are told apart by silence, so silence is what is waited for.
#include "fd_wait.h"
#include "line_interrupt.h"
#include "serial_port.h"
#include "port_state.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

// A line that talks without pause (a sensor streaming at a speed we are not at) would hold the
// caller for ever; after this the caller goes on and meets the noise in its reply.
constexpr auto LongestWaitForSilence = std::chrono::seconds(1);

}  // namespace

bool SerialPort::AwaitSilence(std::chrono::microseconds silence, PortClock::time_point quietSince)
{
    if (handle == -1)
        return false;
    PortState& state = Platform();
    state.arrivedStart = state.arrivedEnd = 0;
    // With no silence to wait for, what is there is dropped and the clock is never asked:
    // the master does this before every request that follows a success.
    const bool waits = silence.count() > 0;
    const auto giveUp = waits ? PortClock::now() + LongestWaitForSilence : PortClock::time_point{};
    bool woken = false;
    for (;;) {
        // `arrived` serves as scratch: nothing read here is handed out.
        const ssize_t n = read(handle, state.arrived, sizeof state.arrived);
        if (n > 0) {
            if (waits)
                quietSince = PortClock::now();
            woken = false;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Readable yet nothing to read is a hang-up, as in Read.
        if ((n < 0 && errno != EAGAIN) || woken)
            return false;
        if (!waits)
            return true;
        const auto until = std::min(quietSince + silence, giveUp);
        if (PortClock::now() >= until)
            return true;
        // Cancelled, the caller has no use for the silence: nothing it would send may go out.
        if (!WaitForFd(handle, POLLIN, until, InterruptFd(Interrupt())))
            return !LineGone() && !(Interrupt() && Interrupt()->Raised());
        woken = true;
    }
}

bool SerialPort::LineGone() const
{
    if (handle == -1)
        return true;
    pollfd watched{handle, POLLIN, 0};
    if (poll(&watched, 1, 0) < 0)
        return errno != EINTR;
    return (watched.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// A tty driver's reads and writes end by poll's deadlines here, never by the driver's word,
// so no driver can keep one waiting.
bool SerialPort::DriverSilent() const
{
    return false;
}
