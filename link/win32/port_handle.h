// The OS handle of an open port and of the line's interrupt on Windows: a HANDLE kept as an
// integer of its width, so that "none" is -1 (INVALID_HANDLE_VALUE) as on POSIX and the
// portable code never needs <windows.h>.
#pragma once

#include <cstdint>

using PortHandle = std::intptr_t;
