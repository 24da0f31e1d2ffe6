// Commissioning a line of sensors, one after another: the sequence as a state machine in
// plain C++, with no line, thread or file of its own. It says what to do next (poll, search,
// check the line, write, record) and is told what came of it; a driver runs the line's work
// on the line's thread and the record's on its own, and shows the step's words. The command
// line and a window's dialog drive the same machine, so both say the same words and take
// the same Continue, Skip and Stop.
#pragma once

#include "commission_plan.h"
#include "commission_record.h"
#include "measurement_text.h"

#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

enum class CommissionStep {
    WaitingForSensor,      // polling the arrival settings (or searching) for the next sensor
    CheckingLine,          // before any write: does anything else answer where it would reach?
    LineBusy,              // something does; checked again until it is disconnected
    Writing,               // the parameter change, as Set makes it
    WaitingForPowerCycle,  // polling the new settings until the sensor answers at them
    Recording,             // the row on its way to the disk
    Failed,                // a step failed: Continue retries it, Skip records the sensor as failed
    Finished,
};

// What a poll or a search found. For a search, settings are where the device answered.
struct PollResult {
    bool answered = false;
    // The port could not be opened or configured; words say why.
    bool portUnusable = false;
    std::string words;  // why nothing answered
    SensorSettings settings{};
    int profile = 0;
    // Not "slots", which Qt defines as a macro: the windows include this too.
    MeasurementSlots registers{};
    int requestsAnswered = 0;
    std::string text;  // the measurement as the window shows it
    // Nothing answered, but a device at the settings refused the poll's request with an
    // exception reply: something is there, perhaps a sensor of the other register map.
    bool refused = false;
    // How long the slowest answered request took, from its end on the wire to its reply in
    // hand; 0 when none was answered.
    std::chrono::milliseconds replyTime{0};
};

// A sensor this run commissioned, where it answers now: the line check asks it with its own
// register map and waits for it only as long as it showed it needs when it was commissioned.
struct KnownSensor {
    SensorSettings at{};
    int profile = 1;
    std::chrono::milliseconds answerTime{0};
    bool operator==(const KnownSensor&) const = default;
};

// How long the line check waits for a sensor that took replyTime when it was commissioned:
// half as long again and 5 ms besides, for a busy machine and an adapter's hand-over, but
// never longer than a poll at that baud rate waits for a byte. A reply later still is not
// lost: it arrives as bytes nobody asked for, and the check then asks again at length.
std::chrono::milliseconds KnownAnswerTime(std::chrono::milliseconds replyTime, int baudIndex);

struct CheckResult {
    bool portUnusable = false;
    std::string words;
    std::optional<SensorSettings> answering;  // the first device found where none may be
};

struct WriteResult {
    bool verified = false;
    bool writeSent = false;  // a write frame went out, so the sensor may hold new settings
    SensorSettings held{};   // the settings verified so far
    std::string failure;     // the step and why, e.g. "Set parity: Parameter is not written."
};

struct CommissionAction {
    enum class Kind {
        None,    // nothing until the technician continues, skips or stops
        Poll,    // poll settings with profile
        Search,  // the sensor search, settings tried first
        Check,   // does anything answer at one of probes, or does a known sensor?
        Write,   // the parameter change from settings to target with profile
        Record,  // add row to the record
        Finish,
    };
    Kind kind = Kind::None;
    // To wait first, about once a second for the polls; Continue (Enter) cuts it short.
    std::chrono::milliseconds after{0};
    SensorSettings settings{};
    SensorSettings target{};
    int profile = 0;
    std::vector<SensorSettings> probes{};  // anything may answer there: asked at length
    std::vector<KnownSensor> known{};      // asked first, each as it answered before
    SensorRow row{};
};

// What a line action (Poll, Search, Check or Write) came to, in the member of its kind.
struct LineOutcome {
    CommissionAction::Kind kind = CommissionAction::Kind::None;
    PollResult poll{};    // Poll and Search
    CheckResult check{};  // Check
    WriteResult write{};  // Write
};

class CommissionRun {
public:
    // recorded: the addresses an existing record gave out. The plan must be sound
    // (PlanProblem empty). The clock stamps the rows.
    CommissionRun(CommissionPlan plan, const std::set<int>& recorded,
                  std::function<std::string()> clock);

    CommissionAction Start();

    // The outcome of the last action; each returns the next one.
    CommissionAction OnPoll(const PollResult& result);
    CommissionAction OnSearch(const PollResult& result);
    CommissionAction OnCheck(const CheckResult& result);
    CommissionAction OnWrite(const WriteResult& result);
    // Whichever of the four the outcome's kind names.
    CommissionAction OnLine(const LineOutcome& outcome);
    // ok false ends the run with error, before anything more is written to a sensor.
    CommissionAction OnRecorded(bool ok, const std::string& error);
    // The record can no longer be written (found before a write): the run ends with error
    // and the sensor under way is left untouched.
    CommissionAction RecordUnwritable(const std::string& error);

    // The technician's keys, only between actions (the driver ends a line job first). In
    // Failed, Continue retries the step; elsewhere it does nothing here (the driver cuts the
    // wait short). Skip records the sensor under way as not done and goes on with the next.
    CommissionAction Continue();
    CommissionAction Skip();
    // Records the sensor under way, if one has answered, as incomplete, naming the step and
    // whether a write went out (writeSent: a write the stopped job had sent), then finishes.
    CommissionAction Stop(bool writeSent);

    // The label of the sensor under way, as typed.
    void SetLabel(std::string label) { row.label = std::move(label); }

    CommissionStep Step() const { return step; }
    // The step under way in words, for the technician.
    std::string Text() const;
    int SensorNumber() const { return sensorsHandled + 1; }  // of the sensor under way
    // The sensor under way has answered at its arrival settings: Skip and Stop record it.
    bool SensorAnswered() const { return answered; }
    // The address the sensor under way gets; 0 once none is left.
    int TargetAddress() const;
    const std::vector<SensorRow>& Rows() const { return rows; }  // recorded in this run
    int Verified() const { return verified; }
    int NotDone() const { return sensorsHandled - verified; }  // failed, skipped, incomplete
    bool Stopped() const { return stopped; }
    const std::string& RecordError() const { return recordError; }
    // The incomplete row of a stop had a write sent: the sensor's settings are unknown.
    bool StoppedAfterWrite() const { return stoppedAfterWrite; }

private:
    CommissionAction NextSensor();
    CommissionAction PollArrival(std::chrono::milliseconds after, int profile);
    CommissionAction CheckLine();
    CommissionAction CheckAgain(std::chrono::milliseconds after) const;
    CommissionAction WriteSettings();
    CommissionAction Fail(CommissionStep at, const std::string& words);
    // The action that tries the step again.
    CommissionAction Retry(CommissionStep at);
    CommissionAction RecordRow(std::string result);
    SensorSettings Target() const;
    std::string StepWords(CommissionStep at) const;

    const CommissionPlan plan;
    const std::vector<int> addresses;
    const std::function<std::string()> clock;
    std::size_t nextAddress = 0;
    int sensorsHandled = 0;
    int verified = 0;

    CommissionStep step = CommissionStep::WaitingForSensor;
    // Of the sensor under way.
    SensorRow row{};
    bool answered = false;   // it answered at its arrival settings: a row is under way
    bool writeSent = false;
    SensorSettings held{};  // where it answers, as far as verified
    std::string busyWords;  // LineBusy's
    std::vector<SensorSettings> probes;  // of the line check under way
    std::vector<KnownSensor> known;      // of the line check under way
    // The arrival settings' other profile was asked at once after a refusal, in this round
    // of polls: the next refusal waits for the next round.
    bool askedAtOnce = false;
    std::string failure;    // Failed's
    CommissionStep failedAt = CommissionStep::Writing;

    std::vector<SensorRow> rows;
    bool stopped = false;
    bool stoppedAfterWrite = false;
    std::string recordError;
};
