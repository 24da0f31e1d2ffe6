// The serial port the kernel writes its console to is no place for a sensor: a poll would
// put frames among the system's messages and leave the console at the sensor's settings.
#pragma once

#include <string>
#include <vector>

// The tty names listed in consoleList; none when it cannot be read.
std::vector<std::string> ConsoleTtys(const std::string& consoleList);

// Whether the device node deviceLink links to (a /proc/self/fd entry) is /dev/NAME for a
// tty NAME in consoleList.
bool IsSystemConsole(const char* deviceLink, const char* consoleList);
