// One timer per wait for silence, so no thread shares it; creating one costs microseconds
// against the milliseconds the wait takes.
#include "silence_timer.h"

namespace {

// The flag's value in Microsoft's synchapi.h; mingw-w64's headers do not define it yet.
constexpr DWORD HighResolutionTimerFlag = 0x00000002;

}  // namespace

SilenceTimer::SilenceTimer()
    : timer(CreateWaitableTimerExW(nullptr, nullptr, HighResolutionTimerFlag, TIMER_ALL_ACCESS))
{
}

SilenceTimer::~SilenceTimer()
{
    if (timer != nullptr)
        CloseHandle(timer);
}

void SilenceTimer::Sleep(DWORD milliseconds)
{
    // A negative due time is relative, in units of 100 ns.
    LARGE_INTEGER due{};
    due.QuadPart = -static_cast<LONGLONG>(milliseconds) * 10000;
    if (timer != nullptr && SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
        // Bounded all the same, should the timer never fire: the period of the default timer.
        WaitForSingleObject(timer, milliseconds + 16);
        return;
    }
    ::Sleep(milliseconds);
}
