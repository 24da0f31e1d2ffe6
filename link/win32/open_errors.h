// The errors the shared start of SerialPort::Open reports, in this system's codes.
#pragma once

#include <windows.h>

constexpr int PortBusyError = ERROR_BUSY;
constexpr int PortNameTooLongError = ERROR_FILENAME_EXCED_RANGE;
