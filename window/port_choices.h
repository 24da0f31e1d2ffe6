// The port list of the Win32 window: the ports present, each shown with its adapter's name as
// `tarnwell-cli ports` prints it, while the cycle opens the port's own name. A text the
// technician typed is opened as typed.
#pragma once

#include "serial_ports.h"

#include <string>
#include <vector>

struct PortChoice {
    std::string port;   // COM5, what the cycle opens
    std::string shown;  // "COM5  USB Serial Port (COM5)", or the port alone without a name
};

std::vector<PortChoice> PortChoices(const std::vector<PresentPort>& present);

// The port to open for the text in the list's field: the port of the choice shown so,
// otherwise the text itself.
std::string ChosenPort(const std::string& text, const std::vector<PortChoice>& choices);

// The field's text when the window opens: the first port present, or fallback without one.
std::string FirstPortText(const std::vector<PortChoice>& choices, const std::string& fallback);
