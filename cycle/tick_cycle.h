// One 100 ms tick: the schedule says which exchange is due, the line makes it with the
// selections the tick started from, and what it returned moves the schedule on. The window's
// ticks and the command line's run it; it holds nothing of either.
#pragma once

#include "cycle_schedule.h"
#include "sensor_line.h"
#include "sensor_settings.h"
#include "tick_result.h"

#include <string>

// The port and both groups of settings as a tick takes them at its start.
struct LineSelections {
    std::string portName;
    SensorSettings present{};
    SensorSettings wanted{};
    bool operator==(const LineSelections&) const = default;
};

class TickCycle {
public:
    explicit TickCycle(SensorLine::Sleeper sleeper = {});

    // One tick, blocking; answer hears of a parameter change's steps as they come. Returns
    // what the tick did: nothing, a poll or a change.
    TickResult Tick(const LineSelections& selections, const ChangeAnswer& answer = {});

    CycleSchedule schedule;
    SensorLine line;
};
