// tarnwell-cli commission: a line of sensors set up one after another, each to its next
// address and the line's speed and parity, checked before any write and recorded in a CSV
// file as it is verified. No key is needed: the program notices a sensor connected and a
// power cycle done by polling, and prints what to do next.
#pragma once

#include "commission_plan.h"
#include "line_direction.h"

#include <string>

struct CommissionArguments {
    CommissionPlan plan;
    std::string recordPath;  // empty for no record
    bool labelPrompt = false;
    bool json = false;
    bool force = false;  // the system console is used like any other port
    LineDirection direction = LineDirection::Adapter;  // who turns the line around
};

// The exit status: done when every sensor was verified, or when Ctrl-C ended the run with
// none failed; usage for a plan or record refused before anything is sent.
int RunCommission(const CommissionArguments& arguments);
