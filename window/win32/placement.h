// Where the tool's windows open: centred over the main window or the screen, as Qt places
// its windows, and never partly off the screen.
#pragma once

#include <windows.h>

// The work area (the screen without its task bar) of the screen window is on, or the nearest.
RECT WorkArea(HWND window);
// The top left corner of a frame of size centred over over, moved as little as it takes to
// lie inside work; a frame larger than work keeps its top left corner in it.
POINT CentredOver(const RECT& over, SIZE size, const RECT& work);
// A window of its own brought to the front, restored first if it was minimised.
void BringForward(HWND window);
// For WM_GETMINMAXINFO: the frame of a window of style is dragged no smaller than one around
// a client area of width and height (pixels at dpi).
void KeepFrameAtLeast(LPARAM minMaxInfo, int width, int height, DWORD style, UINT dpi);
