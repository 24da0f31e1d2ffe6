// The main window's rules, once for both windows. The cycle runs on the line's thread and
// sees the window through the queued window, which hands every result back here on the
// window's thread; here they become what the view shows.
#include "main_window_model.h"

#include "direction_choice.h"
#include "find_dialog_model.h"
#include "fit_size.h"
#include "local_time_stamp.h"
#include "mailbox_tick.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

// The poll a tick made with the selections it started from, as the record keeps it.
Reading ReadingOf(const TickResult& result, const WindowSelections& taken)
{
    Reading reading;
    reading.time = std::chrono::system_clock::now();
    reading.port = TickCycle::PortPath(taken.portName);
    reading.address = taken.address;
    reading.baudIndex = taken.baudIndex;
    reading.parityIndex = taken.parityIndex;
    reading.answered = result.answered;
    reading.profile = result.profile;
    reading.registers = result.registers;
    reading.requestsAnswered = result.requestsAnswered;
    reading.failure = result.pollFailure;
    return reading;
}

}  // namespace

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
    , cycle(std::make_unique<TickCycle>(queuedWindow))
{
    // Before the line's thread exists: from then on only that thread touches the port.
    cycle->master.SetTap(&frameRing);
    queuedWindow.OnPoll([this](const PollReading& reading) { trend.Add(reading); });
    // The line's thread waits until the technician has closed the box: the next tick, which
    // may well fail the same way, comes only then, and never stacks a box on a box.
    worker = std::make_unique<LineWorker>([this](std::exception_ptr e) {
        this->calls.PostAndWait([this, what = ExceptionText(e)] { this->view.ShowException(what); });
    });
    cycle->UseInterrupt(worker->Interrupt());
    worker->SetCadence([this] { RunTick(); }, TickCycle::Interval);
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
    mailbox.Publish(WindowSelections::Of(*this));
    // The port takes it at its next open, the Find dialog's search included (it uses this
    // port); the Commission dialog's line gets it with the plan.
    cycle->port.ChooseDirection(DirectionAt(view.ListIndex(MainList::Direction)));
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

void MainWindowModel::TicksSwitched(bool on)
{
    if (!worker)
        return;
    // A dialog holds the line for its jobs; the ticks come back when it closes.
    if (on && lineDialog == LineDialog::None)
        worker->ResumeCadence();
    else
        worker->PauseCadence();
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
    return SearchSettingsOf(WindowSelections::Of(*this));
}

std::optional<CommissionPlan> MainWindowModel::CommissionOpening()
{
    if (!LineDialogOpening(LineDialog::Commission))
        return std::nullopt;
    const WindowSelections shown = WindowSelections::Of(*this);
    CommissionPlan plan;
    plan.portName = shown.portName;
    plan.arrival = {shown.address, shown.baudIndex, shown.parityIndex};
    // The new address, unless it is still the arrival one, which nobody gives out to a line.
    plan.firstAddress = shown.addressNew != shown.address ? shown.addressNew : 1;
    plan.newBaudIndex = shown.baudNewIndex;
    plan.newParityIndex = shown.parityNewIndex;
    plan.direction = cycle->port.DirectionChosen();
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
        view.SelectListIndex(list, used->baudIndex);
    for (MainList list : {MainList::Parity, MainList::ParityNew})
        view.SelectListIndex(list, used->parityIndex);
    for (MainAddress field : {MainAddress::Current, MainAddress::New})
        view.SetAddressValue(field, used->address);
    SelectionsChanged();
    PostFoundProfile(*worker, mailbox, *cycle, used->profile);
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

void MainWindowModel::SwitchTicks(bool on)
{
    view.SwitchTicks(on);
    TicksSwitched(on);
}

void MainWindowModel::RunTick()
{
    const TickResult result = RunMailboxTick(mailbox, queuedWindow, *cycle);
    if (result.polled && lineRecord)
        RecordPoll(result);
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

void MainWindowModel::RecordPoll(const TickResult& result)
{
    std::string error;
    if (lineRecord->Add(ReadingOf(result, queuedWindow.Taken()), error))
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

std::string MainWindowModel::PortNameText()
{
    return view.PortNameText();
}
int MainWindowModel::BaudrateIndex()
{
    return view.ListIndex(MainList::Baudrate);
}
int MainWindowModel::BaudrateNewIndex()
{
    return view.ListIndex(MainList::BaudrateNew);
}
int MainWindowModel::ParityIndex()
{
    return view.ListIndex(MainList::Parity);
}
int MainWindowModel::ParityNewIndex()
{
    return view.ListIndex(MainList::ParityNew);
}
int MainWindowModel::AddressValue()
{
    return view.AddressValue(MainAddress::Current);
}
int MainWindowModel::AddressNewValue()
{
    return view.AddressValue(MainAddress::New);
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
        DirectionStatus(cycle->port.DirectionChosen(), cycle->port.DirectionInUse()));
}

void MainWindowModel::SetDiagnosis(const std::string& words)
{
    diagnosis = words;
    Fit(MainText::Diagnosis, words, {});
}

void MainWindowModel::SetAddressValue(int address)
{
    view.SetAddressValue(MainAddress::Current, address);
    SelectionsChanged();
}

void MainWindowModel::SelectBaudrateIndex(int index)
{
    view.SelectListIndex(MainList::Baudrate, index);
    SelectionsChanged();
}

void MainWindowModel::SelectParityIndex(int index)
{
    view.SelectListIndex(MainList::Parity, index);
    SelectionsChanged();
}

void MainWindowModel::ShowMessage(const std::string& text, const std::string& caption,
                                  MessageIcon icon, const std::string& details)
{
    view.ShowMessage(MessageLines(text), caption, icon, MessageLines(details));
}

void MainWindowModel::SetTimerEnabled(bool /*enabled*/)
{
    // Reached only through the queued window, which drops it: the line's thread times the
    // ticks itself.
}
