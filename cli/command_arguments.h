// The command line's arguments in UTF-8, as every text of the tool is. On Windows main's
// argv holds them in the ANSI code page, which loses what it cannot hold and is not UTF-8
// for what it can ("COMä" would reach the port's open as an invalid byte).
#pragma once

#include <string>
#include <vector>

// The arguments after the program's name.
std::vector<std::string> CommandArguments(int argc, char** argv);
