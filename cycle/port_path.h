// Where a name from the port list leads, by the operating system's own rule.
#pragma once

#include <string>

// The device path for a name in the port list: "/dev/" + name, or the name itself when it
// already starts with "/"; on Windows "\\.\" + name, or the name itself when it already
// starts with "\\". A name too long for the port reaches Open as the device its links lead
// to (device_path.h). A network name (rfc2217://, tcp://, socket://) is no device's and
// stays as typed, malformed or not: the port refuses a malformed one in the parser's words.
std::string PortPath(const std::string& portName);
