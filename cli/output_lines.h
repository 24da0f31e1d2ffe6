// Lines a command prints: each goes out whole and at once, so a script reading a pipe sees a
// poll or a parameter step when it happens rather than when the program ends.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

void PrintLine(const std::string& line);                   // standard output
void PrintJsonLine(const nlohmann::ordered_json& object);  // standard output, one object a line
void PrintErrorLine(const std::string& line);              // standard error

// A box of the window as one line: its text, then its details after a colon.
std::string MessageLine(const std::string& text, const std::string& details);
