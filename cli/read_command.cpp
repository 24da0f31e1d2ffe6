// A single read looks the way the window's first polls do; watching runs the window's own
// 100 ms ticks, so the polls come once a second and the detector moves between profiles
// exactly as it does in the window.
#include "read_command.h"

#include "argument_window.h"
#include "exit_status.h"
#include "poll_report.h"
#include "sensor_look.h"
#include "signal_interrupt.h"

namespace {

constexpr unsigned TickInterval = 100;  // milliseconds, the window's timer

int ExitOf(LookOutcome outcome)
{
    switch (outcome) {
    case LookOutcome::Answered:
        return ExitDone;
    case LookOutcome::PortUnusable:
        return ExitPortUnusable;
    case LookOutcome::NoSensor:
        break;
    }
    return ExitNoSensor;
}

}  // namespace

int RunRead(const ReadArguments& arguments)
{
    ArgumentWindow window(arguments.portName, arguments.line, arguments.line);
    TickCycle cycle(window);
    cycle.UseInterrupt(SignalInterrupt());
    cycle.port.AllowConsole(arguments.force);

    if (!arguments.watch) {
        const LookOutcome outcome = FirstLook(cycle, window);
        EndIfInterrupted();
        ReportPoll(outcome, cycle, window, arguments.json);
        return ExitOf(outcome);
    }

    LookOutcome outcome = PollTick(cycle, window);
    for (;;) {
        // A poll cut short by Ctrl-C found nothing worth printing.
        EndIfInterrupted();
        ReportPoll(outcome, cycle, window, arguments.json);
        const unsigned polls = window.polls;
        while (window.polls == polls) {
            SignalInterrupt().Sleep(TickInterval);
            EndIfInterrupted();
            cycle.TimerComandTimer();
        }
        outcome = LastPollOutcome(cycle, window);
    }
}
