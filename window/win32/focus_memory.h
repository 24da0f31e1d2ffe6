// A window of its own, not a dialog box, forgets where the keyboard was when the technician
// switches to another window and back; this gives it back as a dialog box does.
#pragma once

#include <windows.h>

class FocusMemory {
public:
    // From WM_ACTIVATE: keeps the control that has the keyboard when window is left, and gives
    // it back when window is activated again; first the first time, or when that control went.
    void Activated(HWND window, WPARAM wParam, HWND first);

private:
    HWND focused = nullptr;
};
