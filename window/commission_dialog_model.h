// What the "Commission" dialog does, without its controls: the plan read from the fields and
// refused in words before anything is sent, the run driven action by action (the line's
// work as jobs on the line's thread, the record on the window's thread, the pauses on the
// view's timer), Continue, Skip, Stop and Close, which buttons may be used in each step, and
// the sensors done as table rows. Both windows' dialogs forward their events here and show
// what it sets on their view.
#pragma once

#include "commission_plan.h"
#include "commission_run.h"
#include "commission_session.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

inline constexpr const char* CommissionStartText = "Start";
inline constexpr const char* CommissionContinueText = "Continue";
// Shown under a failure: what the buttons do now.
inline constexpr const char* CommissionFailedHint =
    "Continue tries again; Skip records the sensor as failed; Stop ends commissioning.";
// The same before any sensor has answered, when there is nothing to skip.
inline constexpr const char* CommissionFailedNoSensorHint =
    "Continue tries again; Stop ends commissioning.";

// The plan's fields as typed; numbers are read (and refused) by the model.
struct CommissionFields {
    std::string arrivalAddress;
    int arrivalBaudIndex = 3;
    int arrivalParityIndex = 1;
    bool searchEach = false;
    std::string firstAddress;
    std::string step;
    std::string count;      // empty or 0: until stopped or the addresses run out
    std::string addresses;  // a list such as "3, 5, 9", used instead of first and step
    int newBaudIndex = 3;
    int newParityIndex = 1;
    std::string recordPath;
    bool operator==(const CommissionFields&) const = default;
};

// The fields a dialog opens with: the arrival settings and the line's new speed and parity
// of the plan, its first address, step and count.
CommissionFields FieldsOf(const CommissionPlan& plan);
// The plan of the fields, for the port named; problem says in one sentence what is wrong
// with a field that holds no usable number (PlanProblem judges the rest).
CommissionPlan PlanOf(const CommissionFields& fields, const std::string& portName,
                      std::string& problem);
// A recorded sensor as the table's columns show it (CommissionColumns).
std::array<std::string, 7> DoneColumns(const SensorRow& row);

struct CommissionButtons {
    std::string continueText;  // Start before the run, Continue during it
    bool planEnabled;          // the plan's fields, before the run only
    bool continueEnabled;
    bool skipEnabled;
    bool stopEnabled;
    bool closeEnabled;
    bool operator==(const CommissionButtons&) const = default;
};

// The dialog's controls as the model sees them; called on the window's thread only.
class CommissionDialogView {
public:
    virtual ~CommissionDialogView() = default;
    virtual CommissionFields Fields() = 0;
    virtual void ShowFields(const CommissionFields& fields) = 0;
    virtual std::string LabelText() = 0;
    virtual void SetLabelText(const std::string& text) = 0;
    // Whose label the field takes: the sensor under way and the address it is to get.
    virtual void ShowLabelCaption(const std::string& text) = 0;

    virtual void ShowButtons(const CommissionButtons& buttons) = 0;
    virtual void ShowStep(const std::string& text) = 0;
    virtual void AddDone(const std::array<std::string, 7>& columns) = 0;
    // The system's dialog for a file to save to, opened at path (a name alone: in the folder
    // the system picks); the file chosen, or empty when none was. Choosing a file that exists
    // asks nothing, as an existing record is continued, not replaced.
    virtual std::string ChooseRecordFile(const std::string& path) = 0;

    // A single shot: TimerFired after milliseconds, unless stopped or started again first.
    virtual void StartTimer(int milliseconds) = 0;
    virtual void StopTimer() = 0;
    // The dialog goes.
    virtual void Finish() = 0;
};

// What a line job did, on the window's thread.
struct CommissionLineResult : LineOutcome {
    // The job ended by an exception (the window shows it): nothing is known of the line,
    // and a write may have gone out.
    bool failed = false;
};

class CommissionLineReports {
public:
    virtual ~CommissionLineReports() = default;
    virtual void LineDone(const CommissionLineResult& result) = 0;
};

// The run's line work as the dialog drives it; CommissionJob runs it on the line's thread.
class CommissionLineJobs {
public:
    virtual ~CommissionLineJobs() = default;
    // The action's line work (Poll, Search, Check or Write); its result reaches reports
    // until the jobs go. One at a time: the next only once the last has reported.
    virtual void Start(const CommissionAction& action, CommissionLineReports& reports) = 0;
    // Ends the work under way at once (its waits, pauses and probes); its result still comes.
    virtual void Cancel() = 0;
};

class CommissionDialogModel : public CommissionLineReports {
public:
    // defaults fill the fields and name the port; clock stamps the rows.
    CommissionDialogModel(CommissionDialogView& view, const CommissionPlan& defaults,
                          std::unique_ptr<CommissionLineJobs> jobs,
                          std::function<std::string()> clock);
    // A dialog that goes while a job runs ends the job; one that goes during a run records
    // the sensor under way as Stop does.
    ~CommissionDialogModel() override;
    CommissionDialogModel(const CommissionDialogModel&) = delete;
    CommissionDialogModel& operator=(const CommissionDialogModel&) = delete;

    // Once the view's controls exist: the fields get the defaults.
    void Open();
    // The default button and Enter: starts the run from the plan; during it cuts a pause
    // short, or tries a failed step again.
    void Continue();
    // Records the sensor under way as not done and goes on with the next.
    void Skip();
    // Ends the run: the job under way at once, then the sensor under way is recorded as
    // incomplete, saying whether a write was sent.
    void Stop();
    // Close, the close box and Escape: the run stops, and the dialog finishes once its job
    // has ended and the row under way is recorded.
    void Close();
    // "Browse...": the record's file chosen in the system's dialog, before the run only. An
    // empty field proposes a name with the day's date.
    void BrowseRecord();
    // The label field changed: the label of the sensor under way.
    void LabelChanged();
    // The view's timer: the pause before the next line action is over.
    void TimerFired();

    bool Running() const { return run && run->Step() != CommissionStep::Finished; }
    bool JobRunning() const { return jobRunning; }
    // The run of this dialog; null before Start.
    const CommissionRun* Run() const { return run; }

    void LineDone(const CommissionLineResult& result) override;

private:
    void StartRun();
    // Stop and Close: the job under way ends at once and the run stops after it; without
    // one, the run stops now.
    void EndRun();
    // Carries out actions until one waits: for a pause, a line job or the technician.
    void Carry(CommissionAction action);
    // The line's part of action now; a write only once the record could be written again.
    void Go(const CommissionAction& action);
    void ShowStep();
    void ShowButtons();
    void ShowLabelCaption();
    void Refuse(const std::string& words);

    CommissionDialogView& view;
    const CommissionPlan defaults;
    std::unique_ptr<CommissionLineJobs> jobs;
    const std::function<std::string()> clock;
    CommissionSession session;
    CommissionRun* run = nullptr;  // the session's, once it is opened
    // The line action waiting out its pause on the view's timer.
    std::optional<CommissionAction> paused;
    bool jobRunning = false;
    bool skipAsked = false;  // while a job runs: applied once it has reported
    bool stopAsked = false;  // while a job runs: the job is cancelled, the run stops after it
    bool closing = false;
    std::string refusal;  // why the plan was refused, shown until the next Start
};
