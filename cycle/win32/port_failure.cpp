// The system's own error text, from FormatMessage, says what went wrong; the hint adds what
// to do about it on Windows, where a port mostly fails for being held by another program
// or absent.
#include "port_failure.h"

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

std::string SystemMessage(int error)
{
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error), MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT),
        reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length > 0 ? std::string(text, length) : "Error " + std::to_string(error);
    LocalFree(text);
    // The system's texts end in ".\r\n"; the reason ends in one full stop, as on Linux.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    return message;
}

}  // namespace

std::string OpenFailureReason(int error)
{
    if (error == 0)
        return "The port could not be opened.";
    std::string reason = SystemMessage(error) + '.';
    if (const char* hint = Hint(error)) {
        reason += ' ';
        reason += hint;
    }
    return reason;
}
