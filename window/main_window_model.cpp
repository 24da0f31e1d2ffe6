// The main window's rules, once for both windows. The cycle runs on the line's thread with
// the selections the mailbox holds, and its results come back here on the window's thread
// through the calls; here they become what the view shows.
#include "main_window_model.h"

#include "direction_choice.h"
#include "find_dialog_model.h"
#include "fit_size.h"
#include "local_time_stamp.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <utility>

std::string ExceptionText(std::exception_ptr exception)
{
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return {};
    }
}

std::string MessageLines(std::string text)
{
    std::replace(text.begin(), text.end(), '\r', '\n');
    return text;
}

MainWindowModel::MainWindowModel(MainWindowView& view, ThreadCalls& calls)
    : view(view)
    , calls(calls)
    , cycle(std::make_unique<TickCycle>())
{
    // Before the line's thread exists: from then on only that thread touches the port.
    cycle->line.master.SetTap(&frameRing);
    // The line's thread waits until the technician has closed the box: the next tick, which
    // may well fail the same way, comes only then, and never stacks a box on a box.
    worker = std::make_unique<LineWorker>([this](std::exception_ptr e) {
        this->calls.PostAndWait([this, what = ExceptionText(e)] { this->view.ShowException(what); });
    });
    cycle->line.UseInterrupt(worker->Interrupt());
    worker->SetCadence([this] { RunTick(); }, CycleSchedule::Interval);
}

MainWindowModel::~MainWindowModel()
{
    Shutdown();
}

void MainWindowModel::Start()
{
    // Handed over as they change, so a tick reads them at its start without asking the
    // window's thread.
    SelectionsChanged();
    SwitchTicks(true);
}

void MainWindowModel::Shutdown()
{
    if (!worker)
        return;
    worker->Interrupt().Raise();
    calls.Abandon();
    worker.reset();
    cycle.reset();
}

void MainWindowModel::SelectionsChanged()
{
    mailbox.Publish(Selections());
    // The port takes it at its next open, the Find dialog's search included (it uses this
    // port); the Commission dialog's line gets it with the plan.
    cycle->line.port.ChooseDirection(DirectionAt(view.ListIndex(MainList::Direction)));
    ShowDirection();
}

void MainWindowModel::SetClicked()
{
    // The view has settled what was typed into an address field by now.
    SelectionsChanged();
    mailbox.RequestSet();
}

void MainWindowModel::TickNow()
{
    SwitchTicks(lineDialog == LineDialog::None);
    worker->TickNow();
}

void MainWindowModel::SwitchTicks(bool on)
{
    // A dialog holds the line for its jobs; the ticks come back when it closes.
    ticksRunning = on && lineDialog == LineDialog::None;
    if (!worker)
        return;
    if (ticksRunning)
        worker->ResumeCadence();
    else
        worker->PauseCadence();
}

CycleSchedule MainWindowModel::Schedule()
{
    std::promise<CycleSchedule> copy;
    std::future<CycleSchedule> copied = copy.get_future();
    worker->Post([this, &copy] { copy.set_value(cycle->schedule); });
    return copied.get();
}

bool MainWindowModel::LineDialogOpening(LineDialog dialog)
{
    if (lineDialog != LineDialog::None)
        return false;
    lineDialog = dialog;
    SwitchTicks(false);
    return true;
}

bool MainWindowModel::LineDialogClosed(LineDialog dialog)
{
    if (lineDialog != dialog)
        return false;
    lineDialog = LineDialog::None;
    return true;
}

std::optional<SearchSettings> MainWindowModel::FindOpening()
{
    if (!LineDialogOpening(LineDialog::Find))
        return std::nullopt;
    return SearchSettingsOf(Selections());
}

std::optional<CommissionPlan> MainWindowModel::CommissionOpening()
{
    if (!LineDialogOpening(LineDialog::Commission))
        return std::nullopt;
    const LineSelections shown = Selections();
    CommissionPlan plan;
    plan.portName = shown.portName;
    plan.arrival = shown.present;
    // The new address, unless it is still the arrival one, which nobody gives out to a line.
    plan.firstAddress = shown.wanted.address != shown.present.address ? shown.wanted.address : 1;
    plan.newBaudIndex = shown.wanted.baudIndex;
    plan.newParityIndex = shown.wanted.parityIndex;
    plan.direction = cycle->line.port.DirectionChosen();
    return plan;
}

void MainWindowModel::CommissionClosed()
{
    if (LineDialogClosed(LineDialog::Commission))
        SwitchTicks(true);
}

void MainWindowModel::FindClosed(const FoundDevice* used)
{
    if (!LineDialogClosed(LineDialog::Find))
        return;
    // Whatever the takeover meets, the ticks come back.
    struct Resume {
        MainWindowModel& model;
        ~Resume() { model.SwitchTicks(true); }
    } resume{*this};
    if (!used)
        return;
    // Both groups take the device's settings, and the detector its profile; posted before
    // the ticks resume, so the next tick already polls with it.
    for (MainList list : {MainList::Baudrate, MainList::BaudrateNew})
        view.SelectListIndex(list, used->settings.baudIndex);
    for (MainList list : {MainList::Parity, MainList::ParityNew})
        view.SelectListIndex(list, used->settings.parityIndex);
    for (MainAddress field : {MainAddress::Current, MainAddress::New})
        view.SetAddressValue(field, used->settings.address);
    SelectionsChanged();
    PostFoundProfile(*worker, *cycle, used->profile);
}

void MainWindowModel::Refit()
{
    if (measurementShown)
        Fit(MainText::Measurement, measurement, measurementColour);
    Fit(MainText::Diagnosis, diagnosis, {});
}

bool MainWindowModel::KeyCloses(MainKey key)
{
    switch (key) {
    case MainKey::Escape:
        return false;  // a main window stays; dialogs and the monitor close on Escape
    case MainKey::CloseWindow:
        return true;
    }
    return false;
}

void MainWindowModel::RunTick()
{
    const MailboxTick tick =
        RunMailboxTick(mailbox, *cycle, [this](const ChangeNotice& notice) { Answer(notice); });
    if (!tick.result.polled)
        return;
    ShowPoll(tick);
    if (lineRecord)
        RecordPoll(tick);
}

void MainWindowModel::Answer(const ChangeNotice& notice)
{
    if (notice.kind == ChangeNotice::Kind::Held) {
        calls.Post(
            [this, setting = notice.setting, value = notice.value] { Held(setting, value); });
        return;
    }
    calls.PostAndWait(
        [this, box = notice.box] { ShowMessage(box.text, box.caption, box.icon, box.details); });
}

void MainWindowModel::ShowPoll(const MailboxTick& tick)
{
    const TickResult& result = tick.result;
    calls.Post([this, diagnosis = result.diagnosis, text = result.measurement,
                colour = result.answered ? MeasurementGreen : MeasurementRed,
                reading = PollReading::Of(result, tick.taken.portName, tick.taken.present.address,
                                          std::chrono::system_clock::now())] {
        SetDiagnosis(diagnosis);
        SetMeasurement(text, colour);
        trend.Add(reading);
    });
}

void MainWindowModel::RecordClicked()
{
    if (!worker)
        return;
    if (recording) {
        recording = false;
        // After the tick under way, whose row may still come.
        worker->Post([this] { lineRecord.reset(); });
        view.ShowRecord(RecordButtonText, "");
        return;
    }
    // The time stamp begins with the date, YYYY-MM-DD.
    const std::string path = view.ChooseRecordFile(
        "readings " + LocalTimeStamp(std::chrono::system_clock::now()).substr(0, 10) + ".csv");
    if (path.empty())
        return;
    // Started here, so a file that is refused is said before anything else happens; the
    // reading of an existing record takes a moment only once.
    auto record = std::make_shared<ReadingRecord>();
    std::string error;
    if (!record->Start(path, error)) {
        view.ShowMessage(error, RecordCaption, MessageIcon::Error, "");
        return;
    }
    recording = true;
    worker->Post([this, record, run = ++recordRuns] {
        lineRecord = record;
        lineRecordRun = run;
    });
    view.ShowRecord(StopRecordButtonText,
                    "Recording to " + path + ". \"" + StopRecordButtonText + "\" ends it.");
}

void MainWindowModel::RecordPoll(const MailboxTick& tick)
{
    std::string error;
    if (lineRecord->Add(ReadingOfPoll(tick.result, tick.taken, std::chrono::system_clock::now()),
                        error))
        return;
    lineRecord.reset();
    calls.Post([this, run = lineRecordRun, error] { RecordFailed(run, error); });
}

void MainWindowModel::RecordFailed(unsigned run, const std::string& words)
{
    if (!recording || run != recordRuns)
        return;
    recording = false;
    view.ShowRecord(RecordButtonText, words);
}

void MainWindowModel::Fit(MainText box, const std::string& text, TextColour colour)
{
    // A stand-in for Tahoma, or another resolution, may run wider than the box was made for.
    const double points = PointsToFit(view.LaidOutPoints(box), [&](double p) {
        return view.TextFits(box, text, p);
    });
    view.ShowText(box, text, colour, points);
}

LineSelections MainWindowModel::Selections()
{
    return {view.PortNameText(),
            {view.AddressValue(MainAddress::Current), view.ListIndex(MainList::Baudrate),
             view.ListIndex(MainList::Parity)},
            {view.AddressValue(MainAddress::New), view.ListIndex(MainList::BaudrateNew),
             view.ListIndex(MainList::ParityNew)}};
}

void MainWindowModel::SetMeasurement(const std::string& text, TextColour colour)
{
    measurement = text;
    measurementColour = colour;
    measurementShown = true;
    Fit(MainText::Measurement, text, colour);
    // A poll's result: the port has opened with the choice by now.
    ShowDirection();
}

void MainWindowModel::ShowDirection()
{
    view.ShowDirectionStatus(
        DirectionStatus(cycle->line.port.DirectionChosen(), cycle->line.port.DirectionInUse()));
}

void MainWindowModel::SetDiagnosis(const std::string& words)
{
    diagnosis = words;
    Fit(MainText::Diagnosis, words, {});
}

void MainWindowModel::Held(ParameterSetting setting, int value)
{
    switch (setting) {
    case ParameterSetting::Address:
        view.SetAddressValue(MainAddress::Current, value);
        break;
    case ParameterSetting::Baudrate:
        view.SelectListIndex(MainList::Baudrate, value);
        break;
    case ParameterSetting::Parity:
        view.SelectListIndex(MainList::Parity, value);
        break;
    }
    SelectionsChanged();
}

void MainWindowModel::ShowMessage(const std::string& text, const std::string& caption,
                                  MessageIcon icon, const std::string& details)
{
    view.ShowMessage(MessageLines(text), caption, icon, MessageLines(details));
}
