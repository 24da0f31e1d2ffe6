// A single read looks the way the window's first polls do; watching runs the window's own
// 100 ms ticks, so the polls come about once a second and the detector moves between
// profiles exactly as it does in the window, or, given an interval, polls on that cadence.
#include "read_command.h"

#include "argument_window.h"
#include "direction_teller.h"
#include "exit_status.h"
#include "frame_dump.h"
#include "output_lines.h"
#include "poll_report.h"
#include "reading_csv.h"
#include "sensor_look.h"
#include "signal_interrupt.h"
#include "tick_cycle.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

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

// When a poll ended, in UTC and ISO 8601 with milliseconds: 2026-05-04T09:30:00.250Z. The
// calendar comes from <chrono>, the same on every system (gmtime_r is POSIX's alone).
std::string TimeStamp(std::chrono::system_clock::time_point at)
{
    using namespace std::chrono;
    const auto milliseconds = floor<std::chrono::milliseconds>(at);
    const auto day = floor<days>(milliseconds);
    const year_month_day date{day};
    const hh_mm_ss time{milliseconds - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()),
                  static_cast<int>(time.subseconds().count()));
    return text;
}

// The window's cadence: the tenth tick after the previous poll ended polls again.
LookOutcome NextPollOfTheWindow(TickCycle& cycle, const ArgumentWindow& window)
{
    for (bool polled = false; !polled;) {
        SignalInterrupt().Sleep(static_cast<unsigned>(TickCycle::Interval.count()));
        EndIfInterrupted();
        polled = cycle.TimerComandTimer().polled;
    }
    return LastPollOutcome(cycle, window);
}

// The poll's report, stamped with its time when watching, and its row when recording; the
// text gives way to the rows on standard output, failures still going to standard error.
void Report(LookOutcome outcome, const TickCycle& cycle, const ArgumentWindow& window,
            const ReadArguments& arguments, ReadingCsv* csv)
{
    const auto now = std::chrono::system_clock::now();
    const PollOutput output = csv && csv->ToStandardOutput() ? PollOutput::ErrorsOnly
        : arguments.json                                     ? PollOutput::Json
                                                             : PollOutput::Text;
    ReportPoll(outcome, cycle, window, output, arguments.watch ? TimeStamp(now) : "");
    if (csv)
        csv->Add(ReadingOf(window, now));
}

}  // namespace

int RunRead(const ReadArguments& arguments)
{
    ArgumentWindow window(arguments.portName, arguments.line, arguments.line);
    TickCycle cycle(window);
    cycle.UseInterrupt(SignalInterrupt());
    FrameDump dump(cycle.port);
    DirectionTeller teller([&cycle] { return cycle.port.DirectionInUse(); },
                           arguments.verbose ? &dump : nullptr);
    if (TellsDirection(arguments.direction, arguments.verbose))
        cycle.master.SetTap(&teller);
    cycle.port.AllowConsole(arguments.force);
    cycle.port.ChooseDirection(arguments.direction);
    // Before the first poll, so a record that cannot be written costs no time on the line.
    ReadingCsv records;
    ReadingCsv* csv = arguments.csvPath.empty() ? nullptr : &records;
    std::string error;
    if (csv && !csv->Start(arguments.csvPath, error)) {
        PrintErrorLine(error);
        return ExitRecordFailed;
    }

    if (!arguments.watch) {
        const LookOutcome outcome = FirstLook(cycle, window);
        EndIfInterrupted();
        Report(outcome, cycle, window, arguments, csv);
        return ExitOf(outcome, window);
    }

    const auto interval = std::chrono::milliseconds(std::lround(arguments.intervalSeconds * 1000));
    Clock::time_point started = Clock::now();
    LookOutcome outcome = PollTick(cycle, window);
    for (;;) {
        // A poll cut short by Ctrl-C found nothing worth printing.
        EndIfInterrupted();
        Report(outcome, cycle, window, arguments, csv);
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
