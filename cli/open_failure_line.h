// A port that cannot be opened, in the words of the window's "Error" box, with what only the
// command line can offer: --force past the refusal of the system console.
#pragma once

#include <string>

class LinePort;

// The box's text and reason in one line, from why the port last failed to open or to take
// its settings.
std::string OpenFailureLine(const std::string& path, const LinePort& port);
