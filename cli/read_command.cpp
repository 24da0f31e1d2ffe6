// A single read looks the way the window's first polls do; watching runs the window's own
// 100 ms ticks, so the polls come once a second and the detector moves between profiles
// exactly as it does in the window.
#include "read_command.h"

#include "argument_window.h"
#include "exit_status.h"
#include "poll_report.h"
#include "sensor_look.h"

#include <chrono>
#include <thread>

namespace {

constexpr auto TickInterval = std::chrono::milliseconds(100);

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

    if (!arguments.watch) {
        const LookOutcome outcome = FirstLook(cycle, window);
        ReportPoll(outcome, cycle, window, arguments.json);
        return ExitOf(outcome);
    }

    LookOutcome outcome = PollTick(cycle, window);
    ReportPoll(outcome, cycle, window, arguments.json);
    for (;;) {
        std::this_thread::sleep_for(TickInterval);
        const unsigned pollsBefore = window.polls;
        cycle.TimerComandTimer();
        if (window.polls != pollsBefore) {
            outcome = LastPollOutcome(cycle, window);
            ReportPoll(outcome, cycle, window, arguments.json);
        }
    }
}
