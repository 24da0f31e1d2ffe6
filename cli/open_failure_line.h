// A port that cannot be opened, in the words of the window's "Error" box, with what only the
// command line can offer: --force past the refusal of the system console.
#pragma once

#include <string>

// The box's text and reason in one line, from the error SerialPort::OpenError keeps.
std::string OpenFailureLine(const std::string& path, int error);
