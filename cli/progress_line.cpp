// Every redraw starts at the line's start: only what the old text had beyond the new needs
// erasing.
#include "progress_line.h"

std::string ProgressRedraw(const std::string& drawn, const std::string& text, bool erases)
{
    if (erases)
        return '\r' + text + "\033[K";
    const std::size_t left = drawn.size() > text.size() ? drawn.size() - text.size() : 0;
    return '\r' + text + std::string(left, ' ');
}

std::string ProgressErase(const std::string& drawn, bool erases)
{
    if (erases)
        return "\r\033[K";
    return '\r' + std::string(drawn.size(), ' ') + '\r';
}
