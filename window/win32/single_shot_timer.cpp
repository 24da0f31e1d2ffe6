// The timer ids of a window's pauses: new for every start, so an old WM_TIMER names an id
// that no longer counts.
#include "single_shot_timer.h"

void SingleShotTimer::Start(HWND window, int milliseconds)
{
    Stop(window);
    live = ++last;
    SetTimer(window, live, static_cast<UINT>(milliseconds < 0 ? 0 : milliseconds), nullptr);
}

void SingleShotTimer::Stop(HWND window)
{
    if (live != 0)
        KillTimer(window, live);
    live = 0;
}

bool SingleShotTimer::Fired(HWND window, WPARAM id)
{
    // A system timer repeats until killed, an old one included.
    KillTimer(window, id);
    if (id != live || live == 0)
        return false;
    live = 0;
    return true;
}
