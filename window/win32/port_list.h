// The Win32 port list's items: the COM ports present, read again each time the list drops
// down, so an adapter plugged in after start shows up with its name.
#pragma once

#include "port_choices.h"

#include <windows.h>

#include <vector>

// Fills the editable list with the ports present and returns them. At start the first one
// is selected, or the field reads COM1 without any; later the field keeps its text, and its
// item is selected only where the text is one.
std::vector<PortChoice> FillPortList(HWND list, bool atStart);
