// The errors the shared start of SerialPort::Open reports, in this system's codes.
#pragma once

#include <cerrno>

constexpr int PortBusyError = EBUSY;
constexpr int PortNameTooLongError = ENAMETOOLONG;
