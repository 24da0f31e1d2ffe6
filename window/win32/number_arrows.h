// The up-down arrows beside a Win32 number field, one way for every field, so the address and
// the answer time step and clamp alike.
#pragma once

#include <windows.h>

// Arrows bounded to [low, high] that write the number, without thousands separators, into the
// field given them later by UDM_SETBUDDY (again at each new size, as they take room from it).
HWND CreateNumberArrows(HWND parent, int low, int high);
