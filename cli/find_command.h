// tarnwell-cli find: the window's sensor search, for a sensor whose settings are unknown.
#pragma once

#include "line_direction.h"
#include "search_order.h"

#include <string>

struct FindArguments {
    std::string portName;
    unsigned answerMilliseconds = 100;
    bool all = false;
    SearchSpace space;  // the whole of it unless narrowed
    bool json = false;
    bool force = false;  // the system console is used like any other port
    LineDirection direction = LineDirection::Adapter;  // who turns the line around
};

// The exit status: done when a device was found, no sensor when none answered.
int RunFind(const FindArguments& arguments);
