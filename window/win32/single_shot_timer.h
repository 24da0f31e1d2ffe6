// The pause a window's model asks for, as one WM_TIMER on the window's thread. KillTimer
// leaves a WM_TIMER already in the queue where it is, so a pause stopped or started again
// could still end early by its old one: each start takes a timer of its own, and only the
// latest one counts.
#pragma once

#include <windows.h>

class SingleShotTimer {
public:
    // Starts the pause again, from now; a pause under way is forgotten.
    void Start(HWND window, int milliseconds);
    void Stop(HWND window);
    // For WM_TIMER's wParam: true once, when the latest pause is over.
    bool Fired(HWND window, WPARAM id);

private:
    UINT_PTR live = 0;  // 0: no pause under way
    UINT_PTR last = 0;  // the id the latest start took
};
