// tarnwell-cli set: the window's parameter change, one line per step.
#pragma once

#include "line_choice.h"

#include <string>

struct SetArguments {
    std::string portName;
    LineChoice present;
    LineChoice wanted;
    bool json = false;
    bool force = false;  // the system console is used like any other port
};

// The exit status: done only when every changed setting was read back as written.
int RunSet(const SetArguments& arguments);
