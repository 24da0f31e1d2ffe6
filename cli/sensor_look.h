// The polls a command makes to learn whether a sensor answers and with which profile, run
// by the window's own cycle so that they put the window's frames on the line.
#pragma once

#include "argument_window.h"
#include "tick_cycle.h"

#include <string>

enum class LookOutcome { Answered, NoSensor, PortUnusable };

// One tick on which a poll falls due, as the window's tenth tick.
LookOutcome PollTick(TickCycle& cycle, const ArgumentWindow& window);

// What the poll the cycle last made found.
LookOutcome LastPollOutcome(const TickCycle& cycle, const ArgumentWindow& window);

// The window's first polls back to back: profile 1, and when nothing answers profile 2,
// which the window's detector would try a second later.
LookOutcome FirstLook(TickCycle& cycle, const ArgumentWindow& window);

// Why the last poll could not use the port: the text of the window's "Error" box and the
// reason its details give.
std::string PortFailureLine(const TickCycle& cycle, const std::string& portName);
