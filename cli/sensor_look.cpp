// A failed poll does not say whether the port was to blame; the cycle's state does: the
// port keeps the reason of a failed Open, and a profile still unchosen after a poll means
// the port never opened or took no line settings.
#include "sensor_look.h"

#include "open_failure_line.h"
#include "output_lines.h"
#include "port_failure.h"
#include "port_path.h"
#include "signal_interrupt.h"

#include <utility>

CommandCycle::CommandCycle(LineSelections selections, bool force, LineDirection direction,
                           bool verbose)
    : selections(std::move(selections))
    , dump(cycle.line.port)
    , teller([this] { return cycle.line.port.DirectionInUse(); }, verbose ? &dump : nullptr)
{
    LinePort& port = cycle.line.port;
    cycle.line.UseInterrupt(SignalInterrupt());
    if (TellsDirection(direction, verbose))
        cycle.line.master.SetTap(&teller);
    port.AllowConsole(force);
    port.ChooseDirection(direction);
}

LookOutcome PollTick(CommandCycle& command)
{
    command.cycle.schedule.PollNext();
    command.lastPoll = command.cycle.Tick(command.selections);
    return LastPollOutcome(command);
}

LookOutcome LastPollOutcome(const CommandCycle& command)
{
    if (command.lastPoll.answered)
        return LookOutcome::Answered;
    if (command.cycle.line.port.OpenError() != 0 || command.cycle.schedule.sensorProfile == 0)
        return LookOutcome::PortUnusable;
    return LookOutcome::NoSensor;
}

LookOutcome FirstLook(CommandCycle& command)
{
    const LookOutcome first = PollTick(command);
    if (first != LookOutcome::NoSensor || SignalInterrupt().Raised())
        return first;
    return PollTick(command);
}

std::string PortFailureLine(const CommandCycle& command)
{
    const int error = command.cycle.line.port.OpenError();
    const std::string path = PortPath(command.selections.portName);
    return error != 0 ? OpenFailureLine(path, error)
                      : MessageLine(CannotOpenText(path), ConfigureFailureReason);
}
