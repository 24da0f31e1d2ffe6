// File names put together on the stack. The port is opened every second, and building its
// names with snprintf() or std::filesystem cost more than all the system calls of opening
// it (the sysfs check of a serial port some thirty times more).
#pragma once

#include <algorithm>
#include <charconv>
#include <climits>
#include <string_view>
#include <system_error>

class PathBuffer {
public:
    PathBuffer() { text[0] = '\0'; }  // the rest is left as it is: clearing 4 KiB costs too

    // A part that does not fit is left out and Fits() turns false; a name that lost a part
    // may name some other file, so it is used only when it fits.
    PathBuffer& Append(std::string_view part)
    {
        if (part.size() >= sizeof text - length) {
            fits = false;
            return *this;
        }
        length = static_cast<size_t>(std::copy(part.begin(), part.end(), text + length) - text);
        text[length] = '\0';
        return *this;
    }

    PathBuffer& AppendNumber(unsigned long long number)
    {
        const auto written = std::to_chars(text + length, text + sizeof text - 1, number);
        if (written.ec != std::errc()) {
            fits = false;
            return *this;
        }
        length = static_cast<size_t>(written.ptr - text);
        text[length] = '\0';
        return *this;
    }

    bool Fits() const { return fits; }
    const char* CString() const { return text; }
    std::string_view View() const { return {text, length}; }

private:
    char text[PATH_MAX];
    size_t length = 0;
    bool fits = true;
};
