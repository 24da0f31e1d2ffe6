// tarnwell-cli read: the window's measurement display on a terminal or in a script.
#pragma once

#include "setting_words.h"
#include "line_direction.h"

#include <string>

struct ReadArguments {
    std::string portName;
    SensorSettings line;
    bool watch = false;
    // Start to start between the polls of a watch; 0 for the window's cadence.
    double intervalSeconds = 0;
    bool json = false;
    // Each poll's row appended to this record of readings; "-" for standard output instead
    // of the text.
    std::string csvPath;
    bool verbose = false;
    bool force = false;  // the system console is used like any other port
    LineDirection direction = LineDirection::Adapter;  // who turns the line around
};

// The exit status: done, a partial reading, the port unusable, or no sensor (of the last
// poll when watching); the record cannot be written when it cannot be started.
int RunRead(const ReadArguments& arguments);
