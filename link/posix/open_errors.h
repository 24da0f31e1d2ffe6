// The errors the shared start of MyPort::Open reports, in this system's codes.
#pragma once

#include <cerrno>

constexpr int PortBusyError = EBUSY;
constexpr int PortNameTooLongError = ENAMETOOLONG;
