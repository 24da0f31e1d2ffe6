// A single read looks the way the window's first polls do; watching runs the window's own
// 100 ms ticks, so the polls come about once a second and the detector moves between
// profiles exactly as it does in the window, or, given an interval, polls on that cadence.
#include "read_command.h"

#include "argument_window.h"
#include "exit_status.h"
#include "frame_dump.h"
#include "poll_report.h"
#include "sensor_look.h"
#include "signal_interrupt.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned TickInterval = 100;  // milliseconds, the window's timer

int ExitOf(LookOutcome outcome, const ArgumentWindow& window)
{
    switch (outcome) {
    case LookOutcome::Answered:
        return PollComplete(window.lastPoll) ? ExitDone : ExitPartialReading;
    case LookOutcome::PortUnusable:
        return ExitPortUnusable;
    case LookOutcome::NoSensor:
        break;
    }
    return ExitNoSensor;
}

// When a poll ended, in UTC and ISO 8601 with milliseconds: 2026-05-04T09:30:00.250Z.
std::string TimeStamp(std::chrono::system_clock::time_point at)
{
    const auto since = at.time_since_epoch();
    const std::time_t seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(since).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(text + length, sizeof text - length, ".%03dZ", static_cast<int>(milliseconds));
    return text;
}

// The window's cadence: the tenth tick after the previous poll ended polls again.
LookOutcome NextPollOfTheWindow(TickCycle& cycle, const ArgumentWindow& window)
{
    const unsigned polls = window.polls;
    while (window.polls == polls) {
        SignalInterrupt().Sleep(TickInterval);
        EndIfInterrupted();
        cycle.TimerComandTimer();
    }
    return LastPollOutcome(cycle, window);
}

}  // namespace

int RunRead(const ReadArguments& arguments)
{
    ArgumentWindow window(arguments.portName, arguments.line, arguments.line);
    TickCycle cycle(window);
    cycle.UseInterrupt(SignalInterrupt());
    FrameDump dump;
    if (arguments.verbose)
        cycle.port.SetTap(&dump);
    cycle.port.AllowConsole(arguments.force);

    if (!arguments.watch) {
        const LookOutcome outcome = FirstLook(cycle, window);
        EndIfInterrupted();
        ReportPoll(outcome, cycle, window, arguments.json);
        return ExitOf(outcome, window);
    }

    const auto interval = std::chrono::milliseconds(std::lround(arguments.intervalSeconds * 1000));
    Clock::time_point started = Clock::now();
    LookOutcome outcome = PollTick(cycle, window);
    for (;;) {
        // A poll cut short by Ctrl-C found nothing worth printing.
        EndIfInterrupted();
        ReportPoll(outcome, cycle, window, arguments.json,
                   TimeStamp(std::chrono::system_clock::now()));
        if (arguments.intervalSeconds <= 0) {
            outcome = NextPollOfTheWindow(cycle, window);
            continue;
        }
        // Start to start; a poll that took longer than the interval is followed at once.
        const auto wait = started + interval - Clock::now();
        if (wait > Clock::duration::zero())
            SignalInterrupt().Sleep(
                static_cast<unsigned>(std::chrono::ceil<std::chrono::milliseconds>(wait).count()));
        EndIfInterrupted();
        started = Clock::now();
        outcome = PollTick(cycle, window);
    }
}
