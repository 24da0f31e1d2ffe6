// A failed poll does not say whether the port was to blame; the cycle's state does: the
// port keeps the reason of a failed Open, and a profile still unchosen after a poll means
// the port never opened or took no line settings.
#include "sensor_look.h"

#include "open_failure_line.h"
#include "output_lines.h"
#include "port_failure.h"
#include "signal_interrupt.h"

LookOutcome PollTick(TickCycle& cycle, const ArgumentWindow& window)
{
    cycle.tickCount = 9;
    cycle.TimerComandTimer();
    return LastPollOutcome(cycle, window);
}

LookOutcome LastPollOutcome(const TickCycle& cycle, const ArgumentWindow& window)
{
    if (window.lastPoll.answered)
        return LookOutcome::Answered;
    if (cycle.port.OpenError() != 0 || cycle.sensorProfile == 0)
        return LookOutcome::PortUnusable;
    return LookOutcome::NoSensor;
}

LookOutcome FirstLook(TickCycle& cycle, const ArgumentWindow& window)
{
    const LookOutcome first = PollTick(cycle, window);
    if (first != LookOutcome::NoSensor || SignalInterrupt().Raised())
        return first;
    return PollTick(cycle, window);
}

std::string PortFailureLine(const TickCycle& cycle, const std::string& portName)
{
    const int error = cycle.port.OpenError();
    const std::string path = TickCycle::PortPath(portName);
    return error != 0 ? OpenFailureLine(path, error)
                      : MessageLine(CannotOpenText(path), ConfigureFailureReason);
}
