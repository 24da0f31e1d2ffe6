// The path Open was last given, as SerialPort keeps it in portName: the technician's typing is
// never cut silently into the name of another device.
#pragma once

#include <cstddef>

// Copies path and its terminator into name, whose size is size. A path that does not fit is
// cut to size - 1 characters and the result is false: the caller then opens nothing.
bool CopyPortName(char* name, std::size_t size, const char* path);
