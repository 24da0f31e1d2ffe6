// What the progress bar writes to redraw its line, with the erase sequence where the
// terminal takes it and with spaces over the old text where it does not.
#pragma once

#include <string>

// From the line showing drawn to the line showing text.
std::string ProgressRedraw(const std::string& drawn, const std::string& text, bool erases);
// From the line showing drawn to an empty line, the cursor at its start.
std::string ProgressErase(const std::string& drawn, bool erases);
