// A single read looks the way the window's first polls do; watching runs the window's own
// 100 ms ticks, so the polls come about once a second and the detector moves between
// profiles exactly as it does in the window, or, given an interval, polls on that cadence.
#include "read_command.h"

#include "exit_status.h"
#include "output_lines.h"
#include "poll_report.h"
#include "reading_csv.h"
#include "sensor_look.h"
#include "signal_interrupt.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

int ExitOf(LookOutcome outcome, const CommandCycle& command)
{
    switch (outcome) {
    case LookOutcome::Answered:
        return PollComplete(command.lastPoll) ? ExitDone : ExitPartialReading;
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
LookOutcome NextPollOfTheWindow(CommandCycle& command)
{
    for (bool polled = false; !polled;) {
        SignalInterrupt().Sleep(static_cast<unsigned>(CycleSchedule::Interval.count()));
        EndIfInterrupted();
        TickResult tick = command.cycle.Tick(command.selections);
        polled = tick.polled;
        if (polled)
            command.lastPoll = std::move(tick);
    }
    return LastPollOutcome(command);
}

// The poll's report, stamped with its time when watching, and its row when recording; the
// text gives way to the rows on standard output, failures still going to standard error.
void Report(LookOutcome outcome, const CommandCycle& command, const ReadArguments& arguments,
            ReadingCsv* csv)
{
    const auto now = std::chrono::system_clock::now();
    const PollOutput output = csv && csv->ToStandardOutput() ? PollOutput::ErrorsOnly
        : arguments.json                                     ? PollOutput::Json
                                                             : PollOutput::Text;
    ReportPoll(outcome, command, output, arguments.watch ? TimeStamp(now) : "");
    if (csv)
        csv->Add(ReadingOfPoll(command.lastPoll, command.selections, now));
}

}  // namespace

int RunRead(const ReadArguments& arguments)
{
    CommandCycle command({arguments.portName, arguments.line, arguments.line}, arguments.force,
                         arguments.direction, arguments.verbose);
    // Before the first poll, so a record that cannot be written costs no time on the line.
    ReadingCsv records;
    ReadingCsv* csv = arguments.csvPath.empty() ? nullptr : &records;
    std::string error;
    if (csv && !csv->Start(arguments.csvPath, error)) {
        PrintErrorLine(error);
        return ExitRecordFailed;
    }

    if (!arguments.watch) {
        const LookOutcome outcome = FirstLook(command);
        EndIfInterrupted();
        Report(outcome, command, arguments, csv);
        return ExitOf(outcome, command);
    }

    const auto interval = std::chrono::milliseconds(std::lround(arguments.intervalSeconds * 1000));
    Clock::time_point started = Clock::now();
    LookOutcome outcome = PollTick(command);
    for (;;) {
        // A poll cut short by Ctrl-C found nothing worth printing.
        EndIfInterrupted();
        Report(outcome, command, arguments, csv);
        if (arguments.intervalSeconds <= 0) {
            outcome = NextPollOfTheWindow(command);
            continue;
        }
        // Start to start; a poll that took longer than the interval is followed at once.
        const auto wait = started + interval - Clock::now();
        if (wait > Clock::duration::zero())
            SignalInterrupt().Sleep(
                static_cast<unsigned>(std::chrono::ceil<std::chrono::milliseconds>(wait).count()));
        EndIfInterrupted();
        started = Clock::now();
        outcome = PollTick(command);
    }
}
