// Where the keyboard goes when a window is left and activated again.
#include "focus_memory.h"

void FocusMemory::Activated(HWND window, WPARAM wParam, HWND first)
{
    if (LOWORD(wParam) == WA_INACTIVE) {
        // The focus moves only after the window is told it is left, so it is still ours here.
        focused = GetFocus();
        return;
    }
    // A window activated while minimised has no control on show to take the keyboard.
    if (HIWORD(wParam) != 0)
        return;
    SetFocus(focused && IsChild(window, focused) ? focused : first);
}
