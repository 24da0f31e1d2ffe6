// The system's own error text, from FormatMessage, says what went wrong; the hint adds what
// to do about it on Windows, where a port mostly fails for being held by another program
// or absent.
#include "port_failure.h"
#include "system_message.h"

#include <windows.h>

namespace {

const char* Hint(int error)
{
    switch (error) {
    case ERROR_ACCESS_DENIED:  // what Windows answers for a COM port someone holds
    case ERROR_SHARING_VIOLATION:
    case ERROR_BUSY:
        return "Another program holds the port.";
    case ERROR_FILENAME_EXCED_RANGE:
        return "The path is longer than 19 characters.";
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return "The device is not there; check the port name and the cable.";
    default:
        return nullptr;
    }
}

}  // namespace

std::string OpenFailureReason(int error)
{
    if (error == 0)
        return "The port could not be opened.";
    std::string reason =
        SystemMessage(static_cast<unsigned long>(error), MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT)) +
        '.';
    if (const char* hint = Hint(error)) {
        reason += ' ';
        reason += hint;
    }
    return reason;
}
