// The COM ports present on this machine, as the port list offers them: the system's list of
// serial ports, with the names Device Manager shows for them where it has any.
#pragma once

#include <string>
#include <vector>

struct ComPort {
    std::string name;          // COM5
    std::string friendlyName;  // "USB Serial Port (COM5)"; empty where none is registered
};

// Sorted by ComPortLess.
std::vector<ComPort> ListComPorts();

// COM1, COM2, ..., COM10: the number counts, not the text; other names after, by their text.
bool ComPortLess(const std::string& a, const std::string& b);
