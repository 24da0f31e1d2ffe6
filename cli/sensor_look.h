// The polls a command makes to learn whether a sensor answers and with which profile, run
// on the window's own cycle so that they put the window's frames on the line.
#pragma once

#include "direction_teller.h"
#include "frame_dump.h"
#include "line_direction.h"
#include "tick_cycle.h"

#include <string>

enum class LookOutcome { Answered, NoSensor, PortUnusable };

// The cycle a command runs: the settings it was given and what its last poll found, on a
// line set up as the options say: Ctrl-C ends its waits, the system console is used when
// forced, the direction is the one chosen and told where it matters, every frame with -v.
struct CommandCycle {
    CommandCycle(LineSelections selections, bool force, LineDirection direction, bool verbose);
    CommandCycle(const CommandCycle&) = delete;
    CommandCycle& operator=(const CommandCycle&) = delete;

    const LineSelections selections;
    TickCycle cycle;
    TickResult lastPoll;

private:
    FrameDump dump;
    DirectionTeller teller;
};

// One tick on which a poll falls due, as the window's tenth tick.
LookOutcome PollTick(CommandCycle& command);

// What the poll the cycle last made found.
LookOutcome LastPollOutcome(const CommandCycle& command);

// The window's first polls back to back: profile 1, and when nothing answers profile 2,
// which the window's detector would try a second later.
LookOutcome FirstLook(CommandCycle& command);

// Why the last poll could not use the port: the text of the window's "Error" box and the
// reason its details give.
std::string PortFailureLine(const CommandCycle& command);
