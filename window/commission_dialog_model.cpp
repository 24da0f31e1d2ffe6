// The dialog drives the run through the command line's session (the record kept between the
// run's actions, commission_session.h); the line's work one job at a time; a stop cuts the job under way short and stops
// the run with what that job sent. The pauses run on the view's timer, so the window stays
// live and Enter can cut them short.
#include "commission_dialog_model.h"

#include "decimal_text.h"

#include <climits>
#include <utility>

namespace {

using Kind = CommissionAction::Kind;

constexpr const char* PlanHint =
    "Fill in the plan and the record's file, then press Start (Enter). Each sensor is then "
    "noticed, checked, written and recorded by itself; Enter cuts a wait short.";
constexpr const char* LabelCaption = "Label of the sensor under way";

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Latin digits only: a sign, a point or a letter is a typing error to be named, not read.
bool ReadNumber(const std::string& typed, const std::string& what, int& into,
                std::string& problem)
{
    const DecimalText read = ReadDecimal(Trimmed(typed));
    if (read.kind == DecimalText::Kind::NotANumber) {
        problem = what + " \"" + typed + "\" is not a whole number.";
        return false;
    }
    if (read.kind == DecimalText::Kind::TooLarge || read.value > INT_MAX) {
        problem = what + " \"" + typed + "\" lies outside 1 to 247.";
        return false;
    }
    into = static_cast<int>(read.value);
    return true;
}

// "3, 5, 9", "3 5 9" or "3;5;9".
bool ReadAddresses(const std::string& typed, std::vector<int>& into, std::string& problem)
{
    std::string token;
    const auto take = [&]() {
        if (token.empty())
            return true;
        int address = 0;
        if (!ReadNumber(token, "The address", address, problem))
            return false;
        into.push_back(address);
        token.clear();
        return true;
    };
    for (const char c : typed) {
        if (c == ',' || c == ';' || c == ' ' || c == '\t') {
            if (!take())
                return false;
        } else {
            token += c;
        }
    }
    return take();
}

}  // namespace

CommissionFields FieldsOf(const CommissionPlan& plan)
{
    CommissionFields fields;
    fields.arrivalAddress = std::to_string(plan.arrival.address);
    fields.arrivalBaudIndex = plan.arrival.baudIndex;
    fields.arrivalParityIndex = plan.arrival.parityIndex;
    fields.searchEach = plan.searchEach;
    fields.firstAddress = std::to_string(plan.firstAddress);
    fields.step = std::to_string(plan.step);
    fields.count = plan.count ? std::to_string(*plan.count) : "";
    for (const int address : plan.addresses)
        fields.addresses += (fields.addresses.empty() ? "" : ", ") + std::to_string(address);
    fields.newBaudIndex = plan.newBaudIndex;
    fields.newParityIndex = plan.newParityIndex;
    return fields;
}

CommissionPlan PlanOf(const CommissionFields& fields, const std::string& portName,
                      std::string& problem)
{
    problem.clear();
    CommissionPlan plan;
    plan.portName = portName;
    plan.arrival.baudIndex = fields.arrivalBaudIndex;
    plan.arrival.parityIndex = fields.arrivalParityIndex;
    plan.searchEach = fields.searchEach;
    plan.newBaudIndex = fields.newBaudIndex;
    plan.newParityIndex = fields.newParityIndex;
    // A search finds each sensor's address, so the arrival address is not read then.
    if (!fields.searchEach &&
        !ReadNumber(fields.arrivalAddress, "The arrival address", plan.arrival.address, problem))
        return plan;
    if (!Trimmed(fields.addresses).empty()) {
        if (!ReadAddresses(fields.addresses, plan.addresses, problem))
            return plan;
    } else if (!ReadNumber(fields.firstAddress, "The first address", plan.firstAddress,
                           problem) ||
               !ReadNumber(fields.step, "The step", plan.step, problem)) {
        return plan;
    }
    int count = 0;
    if (!Trimmed(fields.count).empty() &&
        !ReadNumber(fields.count, "The number of sensors", count, problem))
        return plan;
    if (count > 0)
        plan.count = count;
    return plan;
}

std::array<std::string, 7> DoneColumns(const SensorRow& row)
{
    return {std::to_string(row.target.address),
            row.label,
            row.profile == 0 ? "" : std::to_string(row.profile),
            row.result,
            row.values[0],
            row.values[1],
            row.values[2]};
}

CommissionDialogModel::CommissionDialogModel(CommissionDialogView& view,
                                             const CommissionPlan& defaults,
                                             std::unique_ptr<CommissionLineJobs> jobs,
                                             std::function<std::string()> clock)
    : view(view)
    , defaults(defaults)
    , jobs(std::move(jobs))
    , clock(std::move(clock))
{
}

CommissionDialogModel::~CommissionDialogModel()
{
    if (jobRunning)
        jobs->Cancel();
    if (!Running())
        return;
    // The dialog goes with the run under way and without Stop: the main window closed from
    // outside it (the system's shutdown, a close message from another program). The sensor
    // under way is still recorded as Stop records it; the job's result will never come, so a
    // write under way counts as sent. The view is going too and is not touched.
    session.Record(run->Stop(jobRunning && run->Step() == CommissionStep::Writing), {});
}

void CommissionDialogModel::Open()
{
    view.ShowFields(FieldsOf(defaults));
    view.ShowStep(PlanHint);
    ShowLabelCaption();
    ShowButtons();
}

void CommissionDialogModel::Continue()
{
    if (closing || stopAsked || jobRunning)
        return;
    if (!run) {
        StartRun();
        return;
    }
    if (!Running())
        return;
    if (paused) {
        view.StopTimer();
        const CommissionAction action = *std::exchange(paused, std::nullopt);
        Go(action);
        return;
    }
    Carry(run->Continue());
}

void CommissionDialogModel::Skip()
{
    if (!Running() || closing || stopAsked)
        return;
    // The run takes keys only between actions: a skip during a job waits for its result.
    if (jobRunning) {
        skipAsked = true;
        return;
    }
    const CommissionAction skipped = run->Skip();
    if (skipped.kind == Kind::None)
        return;
    if (std::exchange(paused, std::nullopt))
        view.StopTimer();
    Carry(skipped);
}

void CommissionDialogModel::Stop()
{
    if (!Running() || closing || stopAsked)
        return;
    stopAsked = true;
    EndRun();
}

void CommissionDialogModel::Close()
{
    if (closing)
        return;
    if (!Running()) {
        view.Finish();
        return;
    }
    // The dialog stays until the job has ended and the sensor under way is recorded: only
    // then is the port free for the polls, and the record complete.
    closing = true;
    EndRun();
}

void CommissionDialogModel::EndRun()
{
    if (jobRunning) {
        // The run stops once the job has reported, with what it sent.
        jobs->Cancel();
        ShowButtons();
        return;
    }
    if (std::exchange(paused, std::nullopt))
        view.StopTimer();
    Carry(run->Stop(false));
}

void CommissionDialogModel::LabelChanged()
{
    if (Running())
        run->SetLabel(view.LabelText());
}

void CommissionDialogModel::TimerFired()
{
    if (!paused || jobRunning)
        return;
    const CommissionAction action = *std::exchange(paused, std::nullopt);
    Go(action);
}

void CommissionDialogModel::LineDone(const CommissionLineResult& result)
{
    if (!jobRunning || !run)
        return;
    jobRunning = false;
    CommissionAction next;
    if (stopAsked || closing) {
        // A job cut short fails for that alone; the run stops with what it sent.
        stopAsked = false;
        next = run->Stop(result.failed || result.write.writeSent);
    } else if (result.failed) {
        // Nobody knows what the job sent: the run ends, taking a write as sent.
        next = run->Stop(true);
    } else {
        next = run->OnLine(result);
    }
    if (std::exchange(skipAsked, false) && Running()) {
        const CommissionAction skipped = run->Skip();
        if (skipped.kind != Kind::None)
            next = skipped;
    }
    Carry(next);
}

void CommissionDialogModel::StartRun()
{
    const CommissionFields fields = view.Fields();
    std::string problem;
    CommissionPlan plan = PlanOf(fields, defaults.portName, problem);
    plan.toolVersion = "tarnwell " TARNWELL_VERSION;
    if (!problem.empty()) {
        Refuse(PlanRefusedWords + problem);
        return;
    }
    if (Trimmed(fields.recordPath).empty()) {
        Refuse("Choose the record's file: each sensor done is written to it at once.");
        return;
    }
    CommissionSession opened;
    std::string refusal;
    if (opened.Open(plan, fields.recordPath, clock, refusal) !=
        CommissionSession::Opening::Started) {
        Refuse(refusal);
        return;
    }
    session = std::move(opened);
    run = &session.Run();
    // A label typed before Start is the first sensor's, whose row Start begins.
    const CommissionAction first = run->Start();
    run->SetLabel(view.LabelText());
    Carry(first);
}

void CommissionDialogModel::Carry(CommissionAction action)
{
    for (;;) {
        switch (action.kind) {
        case Kind::Record:
            action = session.Record(action, [this](const SensorRow& row) {
                view.AddDone(DoneColumns(row));
            });
            // The next sensor's label is typed afresh.
            if (run->Step() == CommissionStep::WaitingForSensor)
                view.SetLabelText("");
            continue;
        case Kind::Finish:
            ShowStep();
            ShowButtons();
            if (closing)
                view.Finish();
            return;
        case Kind::None:
            ShowStep();
            ShowButtons();
            return;
        case Kind::Poll:
        case Kind::Search:
        case Kind::Check:
        case Kind::Write:
            break;
        }
        ShowStep();
        if (action.after.count() > 0) {
            paused = action;
            view.StartTimer(static_cast<int>(action.after.count()));
            ShowButtons();
            return;
        }
        Go(action);
        return;
    }
}

void CommissionDialogModel::Go(const CommissionAction& action)
{
    CommissionAction ready = action;
    if (!session.ReadyForLine(ready)) {
        Carry(ready);
        return;
    }
    jobRunning = true;
    ShowButtons();
    jobs->Start(action, *this);
}

void CommissionDialogModel::ShowStep()
{
    std::string text = run->Text();
    if (run->Step() == CommissionStep::Failed)
        text += "\n" + std::string(run->SensorAnswered() ? CommissionFailedHint
                                                         : CommissionFailedNoSensorHint);
    view.ShowStep(text);
    ShowLabelCaption();
}

void CommissionDialogModel::ShowLabelCaption()
{
    if (!Running()) {
        view.ShowLabelCaption(LabelCaption);
        return;
    }
    view.ShowLabelCaption("Label of sensor " + std::to_string(run->SensorNumber()) +
                          " (to get address " + std::to_string(run->TargetAddress()) + ")");
}

void CommissionDialogModel::BrowseRecord()
{
    if (run || closing)
        return;
    CommissionFields fields = view.Fields();
    // The clock's time stamp begins with the date, YYYY-MM-DD.
    const std::string offered = Trimmed(fields.recordPath).empty()
        ? "commissioning " + clock().substr(0, 10) + ".csv"
        : fields.recordPath;
    const std::string chosen = view.ChooseRecordFile(offered);
    if (chosen.empty())
        return;
    fields.recordPath = chosen;
    view.ShowFields(fields);
}

void CommissionDialogModel::ShowButtons()
{
    const bool going = Running() && !closing && !stopAsked;
    // A sensor that has not answered yet has nothing to skip.
    view.ShowButtons({run ? CommissionContinueText : CommissionStartText, !run, !run || going,
                      going && run->SensorAnswered(), going, !closing});
}

void CommissionDialogModel::Refuse(const std::string& words)
{
    view.ShowStep(words);
    ShowButtons();
}
