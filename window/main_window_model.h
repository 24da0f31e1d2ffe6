// What the main window does, without its controls: the line's worker and the 100 ms ticks on
// it, the mailbox between the window and the line's thread, the pause of the ticks while the
// "Find sensor" or the "Commission" dialog holds the line, the takeover of a found device, the order of shutdown,
// how an exception in a tick is reported, the fitting of the measurement and of the
// diagnosis line into their boxes, the record of readings, and what a key does. Both
// windows create their controls, forward their events here and draw what the model sets on
// their view.
#pragma once

#include "commission_plan.h"
#include "cycle_mailbox.h"
#include "frame_ring.h"
#include "line_worker.h"
#include "mailbox_tick.h"
#include "reading_record.h"
#include "sensor_search.h"
#include "text_colour.h"
#include "thread_calls.h"
#include "tick_cycle.h"
#include "trend_samples.h"

#include <exception>
#include <memory>
#include <optional>
#include <string>

// The lists and fields of the two groups, as the model names them to the view.
enum class MainList { Baudrate, BaudrateNew, Parity, ParityNew, Direction };
enum class MainAddress { Current, New };
// The two texts whose font shrinks to fit a box of fixed size.
enum class MainText { Measurement, Diagnosis };
// The keys the main window gives a meaning of its own, or refuses one.
enum class MainKey { Escape, CloseWindow };

// The record of readings' words: its button while none runs and while one does, the file
// dialog's title, the caption of a box that refuses a file, and the kinds of file the dialog
// lists, each shell adding its patterns.
inline constexpr const char* RecordButtonText = "Record...";
inline constexpr const char* StopRecordButtonText = "Stop recording";
inline constexpr const char* RecordChooserCaption = "Record readings to";
inline constexpr const char* RecordCaption = "Record of readings";
inline constexpr const char* RecordFilesText = "CSV files";
inline constexpr const char* RecordAllFilesText = "All files";

// The main window's controls as the model sees them; called on the window's thread only.
class MainWindowView {
public:
    virtual ~MainWindowView() = default;

    virtual std::string PortNameText() = 0;
    // The selected index, -1 for none.
    virtual int ListIndex(MainList list) = 0;
    // The number the field reads as now (address_text.h).
    virtual int AddressValue(MainAddress field) = 0;

    virtual void SelectListIndex(MainList list, int index) = 0;
    virtual void SetAddressValue(MainAddress field, int address) = 0;

    // The text's font size as laid out, and whether text fits its box at points.
    virtual double LaidOutPoints(MainText box) = 0;
    virtual bool TextFits(MainText box, const std::string& text, double points) = 0;
    // Shows text in its box at points; the diagnosis ignores the colour.
    virtual void ShowText(MainText box, const std::string& text, TextColour colour,
                          double points) = 0;

    // Modal, OK only; returns when the technician has closed it. Line breaks are '\n'.
    virtual void ShowMessage(const std::string& text, const std::string& caption,
                             MessageIcon icon, const std::string& details) = 0;
    // The application's own box for an exception that escaped a tick, as for one that
    // escaped an event handler; returns when the technician has closed it.
    virtual void ShowException(const std::string& what) = 0;

    // Shows the words beside the direction list (direction_choice.h).
    virtual void ShowDirectionStatus(const std::string& words) = 0;

    // The system's file dialog for the record of readings, opened at offered; asks nothing
    // of a file that exists, as an existing record is continued. Empty when cancelled.
    virtual std::string ChooseRecordFile(const std::string& offered) = 0;
    // The record's button text and its line's words.
    virtual void ShowRecord(const std::string& buttonText, const std::string& words) = 0;
};

// The text of an exception: what() where it has one, empty for any other kind.
std::string ExceptionText(std::exception_ptr exception);
// A box's text with each '\r' of the cycle's texts turned into a line break, which the
// boxes of neither system would break on.
std::string MessageLines(std::string text);

class MainWindowModel {
    // The dialogs that hold the line while open; one at a time.
    enum class LineDialog { None, Find, Commission };

public:
    // calls carries the tick's results to the window's thread, whose loop the view runs.
    MainWindowModel(MainWindowView& view, ThreadCalls& calls);
    ~MainWindowModel();  // Shutdown
    MainWindowModel(const MainWindowModel&) = delete;
    MainWindowModel& operator=(const MainWindowModel&) = delete;

    // Once the view's controls hold their first values: the window's selections go to the
    // mailbox, and the first tick comes one interval later.
    void Start();
    // Before the view goes, after any dialog that uses the line: the line's waits end first,
    // so a tick held in a message box goes on without sending anything more, then the box's
    // wait ends, then the line's thread is joined. Again, it does nothing.
    void Shutdown();

    // The view's events.
    void SelectionsChanged();
    void SetClicked();
    // A tick at once, after whatever job is under way, and the cadence on again.
    void TickNow();
    // The ticks' switch: off holds the cadence until TickNow or a dialog's close turns it on
    // again; while a dialog holds the line, the ticks stay off either way.
    void SwitchTicks(bool on);
    bool TicksRunning() const { return ticksRunning; }
    // The Find button: the settings a search starts from, with the ticks paused until the
    // dialog closes; nothing while a dialog that uses the line is open.
    std::optional<SearchSettings> FindOpening();
    // The dialog closed, with the device chosen by "Use" or none; the ticks come back.
    void FindClosed(const FoundDevice* used);
    bool FindOpen() const { return lineDialog == LineDialog::Find; }
    // The Commission button: the plan's defaults (the port, the current group's settings as
    // the sensors' arrival, the update group's as the line's new ones and its address as
    // the first), with the ticks paused until the dialog closes; nothing while a dialog that
    // uses the line is open.
    std::optional<CommissionPlan> CommissionOpening();
    // The dialog closed; the ticks come back.
    void CommissionClosed();
    bool CommissionOpen() const { return lineDialog == LineDialog::Commission; }
    // The Record button: a record of readings into a file the technician chooses, a row for
    // every poll written on the line's thread after it; or, while one runs, its end. A file
    // that cannot be recorded into is refused in a box; a write that fails later ends the
    // record, says why on its line, and the polls go on.
    void RecordClicked();
    bool Recording() const { return recording; }
    // After the view's texts changed size (another resolution): fits them again.
    void Refit();
    // Whether key closes the window: Escape does not, as in main windows on both systems.
    static bool KeyCloses(MainKey key);

    // A copy of the cycle's schedule, taken on the line's thread once the job under way
    // there has ended; nothing the window draws needs it, so no tick pays for it.
    CycleSchedule Schedule();
    // Whether a Set waits for the next tick to take it.
    bool SetPending() const { return mailbox.SetPending(); }
    LineWorker& Worker() { return *worker; }
    LinePort& Port() { return cycle->line.port; }
    ModbusRtuMaster& Master() { return cycle->line.master; }
    FrameRing& Frames() { return frameRing; }
    // Every poll since the window opened, which the trend draws.
    const TrendSamples& Trend() const { return trend; }

    // What the line's results become, on the window's thread.
    // The port and both groups as the view shows them now.
    LineSelections Selections();
    // A poll's text in its colour, and why it found no sensor beneath it (empty after a
    // good one).
    void SetMeasurement(const std::string& text, TextColour colour);
    void SetDiagnosis(const std::string& words);
    // A setting the sensor now holds after a verified step: the "Current Parameters" group
    // shows it, and the next tick uses it.
    void Held(ParameterSetting setting, int value);
    // A box of the parameter change; '\r' in its texts breaks the line.
    void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon,
                     const std::string& details);

private:
    // On the line's thread: one tick with the selections as they stand at its start.
    void RunTick();
    // On the line's thread: a step of the change handed to the window's thread; a box holds
    // the change until the technician has closed it, and returns at once once the window
    // goes away.
    void Answer(const ChangeNotice& notice);
    // On the line's thread: a poll's text, words and reading handed to the window's thread.
    void ShowPoll(const MailboxTick& tick);
    // A dialog that holds the line opens: the ticks pause (a tick under way finishes first,
    // so the dialog's job is the next on the line's thread). False while one is open.
    bool LineDialogOpening(LineDialog dialog);
    // It closed: the ticks come back. False when it was not the one open.
    bool LineDialogClosed(LineDialog dialog);
    void Fit(MainText box, const std::string& text, TextColour colour);
    // On the line's thread: the poll's row, and the record's end when it cannot be written.
    void RecordPoll(const MailboxTick& tick);
    // On the window's thread: the record of run ended, unless another has begun since.
    void RecordFailed(unsigned run, const std::string& words);
    // The words beside the direction list, from the choice and the port's last open.
    void ShowDirection();

    MainWindowView& view;
    ThreadCalls& calls;
    // The line's recent frames, which the monitor shows; filled on the line's thread, so it
    // is declared before, and outlives, the cycle and the worker.
    FrameRing frameRing;
    CycleMailbox mailbox;
    // The record of readings the line's thread writes, and which start of the record it is;
    // before the worker, so the record is closed only once the line's thread has ended.
    std::shared_ptr<ReadingRecord> lineRecord;
    unsigned lineRecordRun = 0;
    std::unique_ptr<TickCycle> cycle;
    std::unique_ptr<LineWorker> worker;
    LineDialog lineDialog = LineDialog::None;
    bool ticksRunning = false;
    std::string measurement;
    TextColour measurementColour{0, 0, 0};
    bool measurementShown = false;
    std::string diagnosis;
    TrendSamples trend;
    // The window's side of the record: whether one runs, and how many were started.
    bool recording = false;
    unsigned recordRuns = 0;
};
