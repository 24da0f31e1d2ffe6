// A terminal hands over what the locale encodes, UTF-8 on any system of today, as it is.
#include "typed_line.h"

#include <iostream>

bool ReadTypedLine(std::string& line)
{
    if (!std::getline(std::cin, line))
        return false;
    // A line from a file written on Windows ends in CR LF.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}
