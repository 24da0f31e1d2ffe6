// One line the technician types on standard input, as UTF-8 without its line end. Windows
// hands a console's keys over in the console's code page unless asked for UTF-16, so each
// system reads them its own way.
#pragma once

#include <string>

// Blocks until a whole line is there; false once the input has ended.
bool ReadTypedLine(std::string& line);
