// ppoll() rather than poll(): the time-outs have millisecond precision and poll()'s
// millisecond argument would round each wait once more.
#include "fd_wait.h"

#include "line_interrupt.h"

#include <poll.h>

#include <cerrno>
#include <ctime>

bool WaitForFd(int fd, short events, PortClock::time_point deadline, int interruptFd)
{
    return WaitForFd(fd, events, deadline, interruptFd, PortClock::now());
}

bool WaitForFd(int fd, short events, PortClock::time_point deadline, int interruptFd,
               PortClock::time_point now)
{
    // poll() skips entries with a negative descriptor, so "no interrupt" needs no second path.
    pollfd watched[2]{{fd, events, 0}, {interruptFd, POLLIN, 0}};
    for (bool first = true;; first = false) {
        const auto left = deadline - (first ? now : PortClock::now());
        if (left <= PortClock::duration::zero())
            return false;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        const timespec wait{static_cast<time_t>(ns / 1'000'000'000),
                            static_cast<long>(ns % 1'000'000'000)};
        const int ready = ppoll(watched, 2, &wait, nullptr);
        if (ready > 0)
            return watched[1].revents == 0 && (watched[0].revents & (POLLERR | POLLNVAL)) == 0;
        if (ready < 0 && errno != EINTR)
            return false;
        // Nothing yet, or a signal: the loop re-checks the deadline and waits out the rest.
    }
}

int InterruptFd(const LineInterrupt* interrupt)
{
    return interrupt != nullptr ? interrupt->Fd() : -1;
}
