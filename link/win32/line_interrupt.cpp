// The interrupt as a manual-reset event: a wait puts it beside its overlapped I/O's event in
// one WaitForMultipleObjects, and setting it is safe from any thread, the console's control
// handler's included.
#include "line_interrupt.h"

#include <windows.h>

namespace {

HANDLE EventOf(PortHandle handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

LineInterrupt::LineInterrupt()
    : fd(-1)
{
    if (HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr))
        fd = reinterpret_cast<PortHandle>(event);
}

LineInterrupt::~LineInterrupt()
{
    if (fd != -1)
        CloseHandle(EventOf(fd));
}

void LineInterrupt::Raise()
{
    if (fd != -1)
        SetEvent(EventOf(fd));
}

void LineInterrupt::Clear()
{
    if (fd != -1)
        ResetEvent(EventOf(fd));
}

bool LineInterrupt::Raised() const
{
    return fd != -1 && WaitForSingleObject(EventOf(fd), 0) == WAIT_OBJECT_0;
}

bool LineInterrupt::Sleep(unsigned milliseconds) const
{
    if (fd == -1)
        ::Sleep(milliseconds);
    else
        WaitForSingleObject(EventOf(fd), milliseconds);
    // Asked after the wait, so a raise that came as the time ran out still counts.
    return !Raised();
}
