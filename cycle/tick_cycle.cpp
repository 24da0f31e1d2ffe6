// The tick frame, once for the window and the command line.
#include "tick_cycle.h"

#include <utility>

TickCycle::TickCycle(SensorLine::Sleeper sleeper)
    : line(std::move(sleeper))
{
}

TickResult TickCycle::Tick(const LineSelections& selections, const ChangeAnswer& answer)
{
    // A tick with no job due keeps this default result. Done is still called with it, so every
    // tick reports back to the schedule, idle or not.
    TickResult result;
    switch (schedule.Tick()) {
    case CycleSchedule::Job::Change:
        // The change is given the selections the tick started with, not any that arrive while it
        // blocks.
        result = line.Change(selections.portName, selections.present, selections.wanted,
                             schedule.Profile(), answer);
        break;
    case CycleSchedule::Job::Poll:
        result = line.Poll(selections.portName, selections.present, schedule.sensorProfile);
        break;
    case CycleSchedule::Job::None:
        break;
    }
    schedule.Done(result);
    return result;
}
