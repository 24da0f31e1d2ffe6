// The program's thread drives the run: it waits out the run's pauses and the technician's
// answers, and hands each line job to the line's worker, whose result comes back through the
// same queue as the typed lines. Ctrl-C ends the job under way at once (the line's interrupt)
// and the run then records the sensor under way as incomplete.
#include "commission_command.h"

#include "commission_events.h"
#include "commission_line.h"
#include "commission_session.h"
#include "direction_teller.h"
#include "exit_status.h"
#include "line_worker.h"
#include "local_time_stamp.h"
#include "output_lines.h"
#include "port_path.h"
#include "sensor_profiles.h"
#include "setting_words.h"
#include "signal_interrupt.h"

#include <nlohmann/json.hpp>

#include <charconv>

namespace {

using Clock = std::chrono::steady_clock;
using Kind = CommissionAction::Kind;
using nlohmann::ordered_json;

const char* StepName(CommissionStep step)
{
    switch (step) {
    case CommissionStep::WaitingForSensor:
        return "waiting for sensor";
    case CommissionStep::CheckingLine:
        return "checking line";
    case CommissionStep::LineBusy:
        return "line busy";
    case CommissionStep::Writing:
        return "writing";
    case CommissionStep::WaitingForPowerCycle:
        return "waiting for power cycle";
    case CommissionStep::Recording:
        return "recording";
    case CommissionStep::Failed:
        return "failed";
    case CommissionStep::Finished:
        break;
    }
    return "finished";
}

constexpr const char* FailedHint =
    "Enter tries again; s and Enter skips this sensor; Ctrl-C ends commissioning.";

ordered_json SettingsJson(const SensorSettings& s)
{
    return {{"address", s.address},
            {"baud", BaudRates.at(static_cast<std::size_t>(s.baudIndex))},
            {"parity", ParityWord(s.parityIndex)}};
}

// Every step once, as a line of text or a JSON object, and every row as it is recorded.
class Reporter {
public:
    Reporter(std::string path, bool json)
        : path(std::move(path))
        , json(json)
    {
    }

    void Step(const CommissionRun& run)
    {
        const std::string text = run.Text();
        // The row's own line follows a recording.
        if ((text == shown && run.Step() == shownStep) || run.Step() == CommissionStep::Recording)
            return;
        shown = text;
        shownStep = run.Step();
        if (!json) {
            PrintLine(text);
            if (run.Step() == CommissionStep::Failed)
                PrintLine(FailedHint);
            return;
        }
        ordered_json object{{"port", path}, {"sensor", run.SensorNumber()},
                            {"newAddress", run.TargetAddress()}, {"step", StepName(run.Step())},
                            {"text", text}};
        PrintJsonLine(object);
    }

    void AskLabel(const CommissionRun& run)
    {
        const std::string text = "Label for sensor " + std::to_string(run.SensorNumber()) +
            " (address " + std::to_string(run.TargetAddress()) + "), then Enter:";
        if (json)
            PrintJsonLine({{"port", path}, {"sensor", run.SensorNumber()},
                           {"newAddress", run.TargetAddress()}, {"step", "label"}, {"text", text}});
        else
            PrintLine(text);
    }

    void Row(int sensor, const SensorRow& row)
    {
        if (!json) {
            std::string line = "Sensor " + std::to_string(sensor) + " recorded: " + row.result;
            if (row.Verified()) {
                line += " at " + SettingsWords(row.target) + ", profile " +
                    std::to_string(row.profile) + ":";
                for (const std::string& value : row.values)
                    line += value.empty() ? "" : " " + value;
            }
            PrintLine(line);
            return;
        }
        ordered_json values = ordered_json::array();
        for (const std::string& value : row.values) {
            // The record's point, whatever the locale's separator.
            double number = 0;
            const bool read =
                std::from_chars(value.data(), value.data() + value.size(), number).ec == std::errc{};
            values.push_back(read ? ordered_json(number) : ordered_json());
        }
        PrintJsonLine({{"port", path},
                       {"sensor", sensor},
                       {"newAddress", row.target.address},
                       {"step", "recorded"},
                       {"time", row.time},
                       {"label", row.label},
                       {"profile", row.profile == 0 ? ordered_json() : ordered_json(row.profile)},
                       {"arrival", SettingsJson(row.arrival)},
                       {"new", SettingsJson(row.target)},
                       {"verified", row.Verified()},
                       {"result", row.result},
                       {"values", values}});
    }

    void End(const CommissionRun& run)
    {
        const std::string text = run.Text();
        if (!json) {
            if (run.RecordError().empty())
                PrintLine(text);
            else
                PrintErrorLine(text);
            return;
        }
        ordered_json object{{"port", path},         {"step", "finished"},
                            {"verified", run.Verified()}, {"notDone", run.NotDone()},
                            {"text", text}};
        if (!run.RecordError().empty()) {
            PrintErrorLine(text);
            object["error"] = run.RecordError();
        }
        PrintJsonLine(object);
    }

private:
    const std::string path;
    const bool json;
    std::string shown;
    CommissionStep shownStep = CommissionStep::Finished;
};

// The line's part of an action, run on the line's thread; its result goes back as an event.
CommissionEvent RunOnLine(CommissionLine& line, const CommissionAction& action)
{
    const LineOutcome outcome = line.Run(action);
    CommissionEvent event;
    event.kind = CommissionEvent::Kind::LineResult;
    event.portUnusable = outcome.poll.portUnusable || outcome.check.portUnusable;
    event.writeSent = outcome.write.writeSent;
    event.apply = [outcome](CommissionRun& run) { return run.OnLine(outcome); };
    return event;
}

bool IsSkip(const std::string& typed)
{
    const std::string word = LowerCase(typed);
    return word == "s" || word == "skip";
}

class Driver {
public:
    Driver(const CommissionArguments& arguments, CommissionSession& session)
        : arguments(arguments)
        , session(session)
        , run(session.Run())
        , reporter(PortPath(arguments.plan.portName), arguments.json)
        , line(arguments.plan.portName)
        // Nothing the cycle does throws; should it all the same, the run ends as at Ctrl-C,
        // taking a write as sent, since nobody knows.
        , worker([events = events](std::exception_ptr) {
            CommissionEvent failed;
            failed.kind = CommissionEvent::Kind::LineResult;
            failed.apply = [](CommissionRun& run) { return run.Stop(true); };
            events->Push(std::move(failed));
        })
    {
        line.UseInterrupt(SignalInterrupt(), StopRequested());
        line.AllowConsole(arguments.force);
        line.ChooseDirection(arguments.direction);
        if (TellsDirection(arguments.direction, false))
            line.SetTap(&teller);
    }

    int Run()
    {
        CommissionEvents::ReadTypedLines(events);
        CommissionAction action = run.Start();
        while (action.kind != Kind::Finish) {
            AskLabel();
            reporter.Step(run);
            if (action.kind == Kind::Record) {
                action = session.Record(action, [this](const SensorRow& row) {
                    reporter.Row(run.SensorNumber(), row);
                });
                continue;
            }
            if (stopping) {
                action = run.Stop(false);
                continue;
            }
            if (!Wait(action))
                continue;
            if (session.ReadyForLine(action))
                action = OnLine(action);
        }
        reporter.End(run);
        return ExitStatus();
    }

private:
    // The label is asked for as the sensor is awaited, before anything goes on the line.
    void AskLabel()
    {
        if (!arguments.labelPrompt || inputEnded || stopping ||
            run.Step() != CommissionStep::WaitingForSensor || labelAskedFor == run.SensorNumber())
            return;
        labelAskedFor = run.SensorNumber();
        reporter.AskLabel(run);
        for (;;) {
            const CommissionEvent event = Next(std::nullopt).value();
            if (event.kind == CommissionEvent::Kind::Typed) {
                run.SetLabel(event.typed);
                return;
            }
            if (event.kind == CommissionEvent::Kind::InputEnded)
                inputEnded = true;
            if (event.kind != CommissionEvent::Kind::LineResult) {
                stopping = stopping || event.kind == CommissionEvent::Kind::Interrupted;
                return;
            }
        }
    }

    // Waits out the action's pause, or for the technician's answer when the run awaits one.
    // True when the action is to go on the line now; false when it was replaced (by a skip,
    // a retry or a stop).
    bool Wait(CommissionAction& action)
    {
        const bool answer = action.kind == Kind::None;
        if (!answer && action.after.count() == 0 && typedEarlier.empty())
            return true;
        const auto until = answer ? std::nullopt
                                  : std::optional<Clock::time_point>(Clock::now() + action.after);
        for (;;) {
            if (answer && inputEnded) {
                // Nobody is left to answer: the run ends as at Ctrl-C.
                stopping = true;
                return false;
            }
            const std::optional<CommissionEvent> event = Next(until);
            if (!event)
                return true;
            switch (event->kind) {
            case CommissionEvent::Kind::Interrupted:
                stopping = true;
                return false;
            case CommissionEvent::Kind::InputEnded:
                inputEnded = true;
                continue;
            case CommissionEvent::Kind::LineResult:
                continue;
            case CommissionEvent::Kind::Typed:
                break;
            }
            if (IsSkip(event->typed)) {
                CommissionAction skipped = run.Skip();
                if (skipped.kind == Kind::None)
                    continue;
                action = skipped;
                return false;
            }
            // Enter: the wait is over, or the failed step is tried again.
            if (!answer)
                return true;
            action = run.Continue();
            return false;
        }
    }

    // Posts the action's line job and waits for its result; typed lines wait for the next
    // pause. After Ctrl-C the job ends at once and the run is stopped with what it sent.
    CommissionAction OnLine(const CommissionAction& action)
    {
        worker.Post([this, action] { events->Push(RunOnLine(line, action)); });
        for (;;) {
            // After Ctrl-C the job's waits end with the line's interrupt, and its result comes.
            const CommissionEvent event = events->Next(std::nullopt, false).value();
            switch (event.kind) {
            case CommissionEvent::Kind::LineResult:
                // A job cut short by Ctrl-C fails for that alone, not by the port's doing.
                if (StopRequested()) {
                    stopping = true;
                    return run.Stop(event.writeSent);
                }
                portFailed = event.portUnusable;
                return event.apply(run);
            case CommissionEvent::Kind::Typed:
                typedEarlier.push_back(event);
                continue;
            case CommissionEvent::Kind::InputEnded:
                inputEnded = true;
                continue;
            case CommissionEvent::Kind::Interrupted:
                continue;
            }
        }
    }

    std::optional<CommissionEvent> Next(std::optional<Clock::time_point> until)
    {
        if (!typedEarlier.empty()) {
            CommissionEvent event = typedEarlier.front();
            typedEarlier.pop_front();
            return event;
        }
        return events->Next(until);
    }

    int ExitStatus() const
    {
        if (!run.RecordError().empty())
            return ExitRecordFailed;
        if (portFailed)
            return ExitPortUnusable;
        bool failed = run.StoppedAfterWrite();
        for (const SensorRow& row : run.Rows())
            failed = failed || row.result.starts_with("failed") ||
                row.result.starts_with("skipped");
        return failed ? ExitNotVerified : ExitDone;
    }

    const CommissionArguments& arguments;
    CommissionSession& session;
    CommissionRun& run;
    Reporter reporter;
    const std::shared_ptr<CommissionEvents> events = std::make_shared<CommissionEvents>();
    std::deque<CommissionEvent> typedEarlier;
    bool inputEnded = false;
    bool stopping = false;
    bool portFailed = false;
    int labelAskedFor = 0;
    CommissionLine line;
    DirectionTeller teller{[this] { return DirectionWords(line.DirectionInUse()); }, nullptr};
    LineWorker worker;  // after line, which its jobs use, so it stops first
};

// A refusal before anything is sent, on standard error and, for a script, as JSON too.
int Refuse(const std::string& path, const std::string& error, bool json)
{
    PrintErrorLine(error);
    if (json)
        PrintJsonLine({{"port", path}, {"step", "finished"}, {"error", error}});
    return ExitUsage;
}

}  // namespace

int RunCommission(const CommissionArguments& arguments)
{
    const std::string path = PortPath(arguments.plan.portName);
    CommissionSession session;
    std::string refusal;
    switch (session.Open(arguments.plan, arguments.recordPath,
                         [] { return LocalTimeStamp(std::chrono::system_clock::now()); },
                         refusal)) {
    case CommissionSession::Opening::Refused:
        return Refuse(path, refusal, arguments.json);
    case CommissionSession::Opening::RecordUnwritable:
        Refuse(path, refusal, arguments.json);
        return ExitRecordFailed;
    case CommissionSession::Opening::Started:
        break;
    }
    Driver driver(arguments, session);
    return driver.Run();
}
