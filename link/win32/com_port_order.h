// The order of the COM port list: a person looks for COM10 after COM9, not after COM1.
#pragma once

#include <string>

// COM1, COM2, ..., COM10: the number counts, not the text; other names after, by their text.
bool ComPortLess(const std::string& a, const std::string& b);
