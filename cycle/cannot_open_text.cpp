// The "Error" box's text is the same on every system; only the reason beside it is the
// system's (posix/port_failure.cpp, win32/port_failure.cpp).
#include "port_failure.h"

std::string CannotOpenText(const std::string& path)
{
    return "Can not open serial port \"" + path + "\"";
}
