// What the "Find sensor" dialog does, without its controls: the search's states (searching,
// stopping to close, ended), what the buttons, the progress bar and the status text show in
// each, and which row may be used. Both windows' dialogs forward their events here and show
// what it sets on their view.
#pragma once

#include "sensor_search.h"
#include "tick_cycle.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

inline constexpr int ShortestAnswerMs = 20;
inline constexpr int LongestAnswerMs = 1000;
inline constexpr int DefaultAnswerMs = 100;

inline constexpr const char* FindStopText = "Stop";
inline constexpr const char* FindSearchAgainText = "Search again";
inline constexpr const char* FindChooseText = "Select a device and press Use.";
inline constexpr const char* FindFailedText = "The search failed.";

// "about 16 min 3 s left"; rounded up, so the last probe does not promise nothing left.
std::string FindTimeLeft(double seconds);
// What is tried now and the time left, on two lines.
std::string FindProgressText(const SearchProgress& progress);
// A typed answer time: Latin digits within the range, or the previous value, as a spin
// field keeps it.
int AnswerTimeTyped(const std::string& text, int previous);

// What a search started from the main window tries: its port, and first the current group's
// settings.
SearchSettings SearchSettingsOf(const LineSelections& shown);

struct FindButtons {
    std::string stopText;
    bool stopEnabled;
    bool useEnabled;
    bool closeEnabled;
    bool operator==(const FindButtons&) const = default;
};

// The dialog's controls as the model sees them; called on the window's thread only.
class FindDialogView {
public:
    virtual ~FindDialogView() = default;
    // The search's own settings, read from the controls when a search starts.
    virtual int AnswerMilliseconds() = 0;
    virtual bool KeepSearching() = 0;

    virtual void ShowButtons(const FindButtons& buttons) = 0;
    virtual void ShowStatus(const std::string& text) = 0;
    virtual void ShowProgress(int maximum, int value) = 0;
    virtual void ClearFound() = 0;
    virtual void AddFound(const std::string& text) = 0;
    virtual void SelectFound(int row) = 0;
    // The dialog goes; used tells "Use" from Close.
    virtual void Finish(bool used) = 0;
};

// What a search reports, on the window's thread.
class FindSearchReports {
public:
    virtual ~FindSearchReports() = default;
    virtual void Progress(const SearchProgress& progress) = 0;
    virtual void Found(const FoundDevice& device) = 0;
    // text: what the technician reads of the end (empty for Found).
    virtual void Ended(SearchEnd end, const std::string& text) = 0;
};

// The search as the dialog drives it; FindSearchJob runs it on the line's thread.
class FindSearchLine {
public:
    virtual ~FindSearchLine() = default;
    // Its reports reach reports until the line goes.
    virtual void Start(const SearchSettings& settings, FindSearchReports& reports) = 0;
    // Ends the search before its next probe.
    virtual void Stop() = 0;
    // Ends the probe or read under way at once as well, and nothing but the search.
    virtual void Cancel() = 0;
};

class FindDialogModel : public FindSearchReports {
public:
    // settings names the port and the current group's line settings; the answer time and
    // "Keep searching" are the view's.
    FindDialogModel(FindDialogView& view, const SearchSettings& settings,
                    std::unique_ptr<FindSearchLine> line);
    // A dialog that goes while its search runs ends the search.
    ~FindDialogModel() override;
    FindDialogModel(const FindDialogModel&) = delete;
    FindDialogModel& operator=(const FindDialogModel&) = delete;

    // Once the view's controls exist.
    void Start();
    void StopOrSearchAgain();
    void SelectionChanged(int row);
    // "Use", or a double-click on row; nothing for a row that names no one device.
    void Use(int row);
    // Close, the close box and Escape: the search stops, and the dialog finishes once its
    // job has ended, so the port is free and the cycle may poll again.
    void Close();

    bool Usable(int row) const;
    bool Searching() const { return searching; }
    // The device chosen with "Use"; meaningful once the dialog finished used.
    const FoundDevice& Chosen() const { return chosen; }

    void Progress(const SearchProgress& progress) override;
    void Found(const FoundDevice& device) override;
    void Ended(SearchEnd end, const std::string& text) override;

private:
    void ShowButtons();
    // Stops the search, and finishes once it has ended.
    void CloseAfterSearch(bool used);

    FindDialogView& view;
    SearchSettings settings;
    std::unique_ptr<FindSearchLine> line;
    bool searching = false;
    std::optional<bool> finishUsed;  // set while closing: the search ends, then the dialog
    std::vector<FoundDevice> found;
    int selected = -1;
    int progressMaximum = 1;
    FoundDevice chosen{};
};
