// tarnwell-cli set: the window's parameter change, one line per step.
#pragma once

#include "setting_words.h"
#include "line_direction.h"

#include <string>

struct SetArguments {
    std::string portName;
    SensorSettings present;
    SensorSettings wanted;
    bool json = false;
    // Write although no sensor answered, as the window does (profile 1 by broadcast, then
    // profile 2), and use the system console like any other port.
    bool force = false;
    LineDirection direction = LineDirection::Adapter;  // who turns the line around
    bool verbose = false;
};

// The exit status: done only when every changed setting was read back as written; no sensor,
// with nothing written, when neither profile answered and force is off.
int RunSet(const SetArguments& arguments);
