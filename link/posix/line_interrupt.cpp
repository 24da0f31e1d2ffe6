// The interrupt as an eventfd: poll()able like the port itself, async-signal-safe to raise,
// and shared by any number of waiting calls without a lock.
#include "line_interrupt.h"

#include "fd_wait.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

LineInterrupt::LineInterrupt()
    : fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

LineInterrupt::~LineInterrupt()
{
    if (fd != -1)
        close(fd);
}

void LineInterrupt::Raise()
{
    const uint64_t one = 1;
    // Only a counter at its maximum refuses the write, and that counter is raised already.
    [[maybe_unused]] const ssize_t written = write(fd, &one, sizeof one);
}

void LineInterrupt::Clear()
{
    uint64_t count;
    // Reading an eventfd resets its counter; EAGAIN means it was not raised.
    [[maybe_unused]] const ssize_t got = read(fd, &count, sizeof count);
}

bool LineInterrupt::Raised() const
{
    pollfd watched{fd, POLLIN, 0};
    return poll(&watched, 1, 0) > 0;
}

bool LineInterrupt::Sleep(unsigned milliseconds) const
{
    WaitForFd(-1, 0, PortClock::now() + std::chrono::milliseconds(milliseconds), fd);
    // Asked after the wait, so a raise that came as the time ran out still counts.
    return !Raised();
}
