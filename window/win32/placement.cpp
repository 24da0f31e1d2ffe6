// The one rule for where the main window, the Find dialog and the line monitor open.
#include "placement.h"

#include "dpi_calls.h"

#include <algorithm>

RECT WorkArea(HWND window)
{
    MONITORINFO screen{};
    screen.cbSize = sizeof screen;
    // MONITOR_DEFAULTTONEAREST picks a screen even for a window lying off all of them.
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &screen);
    return screen.rcWork;
}

POINT CentredOver(const RECT& over, SIZE size, const RECT& work)
{
    const auto centred = [](LONG low, LONG high, LONG length, LONG workLow, LONG workHigh) {
        // E.g. over 0..1000, length 400, work 0..1920: 300, within [0, 1520]. At length 2000, max
        // keeps the upper bound at 0, not -80, so clamp's bounds stay ordered.
        return std::clamp<LONG>(low + (high - low - length) / 2, workLow,
                                std::max<LONG>(workLow, workHigh - length));
    };
    return {centred(over.left, over.right, size.cx, work.left, work.right),
            centred(over.top, over.bottom, size.cy, work.top, work.bottom)};
}

void BringForward(HWND window)
{
    if (IsIconic(window))
        ShowWindow(window, SW_RESTORE);
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(window);
}

void KeepFrameAtLeast(LPARAM minMaxInfo, int width, int height, DWORD style, UINT dpi)
{
    RECT least{0, 0, width, height};
    // The limits are frame sizes, so the client size is grown by the frame at dpi.
    AdjustFrameAt(least, style, 0, dpi);
    auto* limits = reinterpret_cast<MINMAXINFO*>(minMaxInfo);
    limits->ptMinTrackSize = {least.right - least.left, least.bottom - least.top};
}
