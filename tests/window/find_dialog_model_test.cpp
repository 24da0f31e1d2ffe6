// The "Find sensor" dialog's model without a GUI: the texts it shows, the typed answer time,
// and what the buttons, list, progress and status show as a search starts, reports, ends,
// is stopped, searched again, used or closed at each moment.
#include "find_dialog_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

TEST(FindDialogTexts, TimeLeftRoundsUpAndNamesTheTwoLargestUnits)
{
    // Rounding is upward to whole seconds before splitting into units: 0.2 s shows as 1 s, 59.01 s
    // becomes 60 s and so "1 min 0 s", and 3599.5 s becomes 3600 s, which is "1 h 0 min" with the
    // seconds dropped as a third unit.
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0.0, "about 0 s left"},
        {0.2, "about 1 s left"},
        {59.0, "about 59 s left"},
        {59.01, "about 1 min 0 s left"},
        {963.0, "about 16 min 3 s left"},
        {3599.5, "about 1 h 0 min left"},
        {3725.0, "about 1 h 2 min left"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindTimeLeft(c.seconds), c.text) << c.seconds;
}

TEST(FindDialogTexts, ProgressNamesWhatIsTriedThenTheTimeLeft)
{
    // The progress is done, total, the settings tried as address, speed index and parity index,
    // then seconds left. Here index 4 shows as 19200 baud and parity index 1 as Even, and 962.3 s
    // rounds up to 963 s, which is 16 min 3 s.
    EXPECT_EQ(FindProgressText({2, 8892, {247, 4, 1}, 962.3}),
              "19200 baud, Even parity, address 247\nabout 16 min 3 s left");
    // Speed index 0 shows as 1200 baud and parity index 2 as Odd, and 0.05 s still rounds up to 1
    // s.
    EXPECT_EQ(FindProgressText({0, 1, {1, 0, 2}, 0.05}),
              "1200 baud, Odd parity, address 1\nabout 1 s left");
}

TEST(FindDialogTexts, TypedAnswerTimeKeepsThePreviousUnlessLatinDigitsInRange)
{
    // The previous value, 55, comes back whenever the text is not wholly Latin digits or lies
    // outside 20 to 1000. A leading zero is accepted ("0250" gives 250), while spaces, signs,
    // units, an empty text and a number too large to hold all keep 55.
    const struct {
        const char* typed;
        int kept;
    } cases[] = {
        {"100", 100},   {"20", 20},    {"1000", 1000}, {"0250", 250}, {"19", 55},
        {"1001", 55},   {"", 55},      {"-50", 55},    {" 50", 55},   {"50 ms", 55},
        {"99999999999", 55},
        {"\xd9\xa3\xd9\xa0", 55},  // thirty in Arabic-Indic digits
    };
    for (const auto& c : cases)
        EXPECT_EQ(AnswerTimeTyped(c.typed, 55), c.kept) << '"' << c.typed << '"';
}

// The controls as the model last set them.
struct RecordingView : FindDialogView {
    // The start reads the answer time through this, and the start test expects 100 on the line.
    // Search again reads it afresh, as the change to 20 below shows.
    int answerMs = DefaultAnswerMs;
    bool keep = false;
    FindButtons buttons{};
    // "untouched" and the -1 values below tell a control the model never set apart from one it set
    // to empty or zero.
    std::string status = "untouched";
    int progressMaximum = -1, progressValue = -1;
    std::vector<std::string> rows;
    int selected = -1;
    // Empty means the dialog has neither been used nor closed.
    std::optional<bool> finished;  // used or closed

    int AnswerMilliseconds() override { return answerMs; }
    bool KeepSearching() override { return keep; }
    void ShowButtons(const FindButtons& shown) override { buttons = shown; }
    void ShowStatus(const std::string& text) override { status = text; }
    void ShowProgress(int maximum, int value) override
    {
        progressMaximum = maximum;
        progressValue = value;
    }
    void ClearFound() override
    {
        rows.clear();
        selected = -1;
    }
    void AddFound(const std::string& text) override { rows.push_back(text); }
    void SelectFound(int row) override { selected = row; }
    void Finish(bool used) override
    {
        // A second Finish fails the test and returns before it can overwrite the first outcome.
        ASSERT_FALSE(finished) << "finished twice";
        finished = used;
    }
};

// The counts live outside the line because the model owns the line; after the model is destroyed
// they can still be read.
struct LineCalls {
    std::vector<SearchSettings> starts;
    int stops = 0;
    int cancels = 0;
};

struct RecordingLine : FindSearchLine {
    LineCalls& calls;
    explicit RecordingLine(LineCalls& calls)
        : calls(calls)
    {
    }
    // The reports are ignored: each test plays the line's part by calling the model's Found,
    // Progress and Ended itself.
    void Start(const SearchSettings& settings, FindSearchReports&) override
    {
        calls.starts.push_back(settings);
    }
    void Stop() override { ++calls.stops; }
    void Cancel() override { ++calls.cancels; }
};

FoundDevice Device(int address, bool several = false)
{
    FoundDevice device{};
    device.settings.address = address;
    device.several = several;
    // The text is what the list rows must show, as the row check after two finds compares.
    device.text = several ? "Address " + std::to_string(address) + ": several devices answer"
                          : "Address " + std::to_string(address);
    return device;
}

// The first field is the button's text. The third is true only while a single-device row is
// selected. The second and fourth are false only while closing.
const FindButtons Searching{FindStopText, true, false, true};
const FindButtons SearchingUsable{FindStopText, true, true, true};
const FindButtons Closing{FindStopText, false, false, false};
const FindButtons Ended{FindSearchAgainText, true, false, true};
const FindButtons EndedUsable{FindSearchAgainText, true, true, true};

struct Fixture {
    RecordingView view;
    LineCalls line;
    std::optional<FindDialogModel> model;

    // Each fixture has already started one search, so every case begins with one Start and no stop
    // or cancel recorded.
    Fixture()
    {
        model.emplace(view, SearchSettings{"/dev/ttyS0", {247, 3, 1}},
                      std::make_unique<RecordingLine>(line));
        model->Start();
    }
};

TEST(FindDialogModel, StartsSearchingWithTheDialogsAnswerTimeAndNothingUsable)
{
    Fixture f;
    ASSERT_EQ(f.line.starts.size(), 1u);
    EXPECT_EQ(f.line.starts[0].path, "/dev/ttyS0");
    EXPECT_EQ(f.line.starts[0].answerMilliseconds, 100u);
    EXPECT_FALSE(f.line.starts[0].keepSearching);
    EXPECT_EQ(f.view.buttons, Searching);
    EXPECT_EQ(f.view.status, "");
    EXPECT_EQ(f.view.progressMaximum, 1);
    EXPECT_EQ(f.view.progressValue, 0);
    EXPECT_TRUE(f.model->Searching());
}

// Each case: events after the start, then what the dialog shows and asks of the line.
TEST(FindDialogModel, ButtonsListAndEndAfterEachCourseOfEvents)
{
    using Steps = std::function<void(FindDialogModel&)>;
    const struct Case {
        const char* name;
        Steps steps;
        FindButtons buttons;
        // Empty means the dialog is still open; true or false is the used flag passed to Finish.
        std::optional<bool> finished;
        int stops, cancels;
        const char* status;  // null: not checked
    } cases[] = {
        {"one device found, the search goes on",
         [](FindDialogModel& m) { m.Found(Device(37)); }, SearchingUsable, {}, 0, 0, nullptr},
        {"a several line first is not usable",
         [](FindDialogModel& m) { m.Found(Device(37, true)); }, Searching, {}, 0, 0, nullptr},
        {"a single device selected after a several line is",
         [](FindDialogModel& m) {
             // The first row is selected automatically, and it is a several-devices row, so Use
             // stays off until row 1 is chosen.
             m.Found(Device(37, true));
             m.Found(Device(38));
             m.SelectionChanged(1);
         },
         SearchingUsable, {}, 0, 0, nullptr},
        {"no selection is not usable",
         [](FindDialogModel& m) {
             m.Found(Device(37));
             m.SelectionChanged(-1);
         },
         Searching, {}, 0, 0, nullptr},
        {"Stop ends the search before its next probe only",
         [](FindDialogModel& m) { m.StopOrSearchAgain(); }, Searching, {}, 1, 0, nullptr},
        {"ended with a device", [](FindDialogModel& m) {
             m.Found(Device(37));
             m.Ended(SearchEnd::Found, "");
         },
         EndedUsable, {}, 0, 0, FindChooseText},
        {"ended with nothing found",
         [](FindDialogModel& m) { m.Ended(SearchEnd::NothingFound, "Nothing answered."); },
         Ended, {}, 0, 0, "Nothing answered."},
        {"stopped", [](FindDialogModel& m) { m.Ended(SearchEnd::Stopped, "Search stopped."); },
         Ended, {}, 0, 0, "Search stopped."},
        {"Close while searching waits for the search's end",
         [](FindDialogModel& m) { m.Close(); }, Closing, {}, 1, 1, nullptr},
        {"a device found while closing is not usable",
         [](FindDialogModel& m) {
             // While closing, the buttons stay off even though a usable device arrives.
             m.Close();
             m.Found(Device(37));
         },
         Closing, {}, 1, 1, nullptr},
        {"Stop and Use while closing ask nothing more",
         [](FindDialogModel& m) {
             // A second Close, Stop and Use asked while closing each leave the stop and cancel
             // counts at one.
             m.Found(Device(37));
             m.Close();
             m.StopOrSearchAgain();
             m.Use(0);
             m.Close();
         },
         Closing, {}, 1, 1, nullptr},
        {"Close while searching finishes at the search's end",
         [](FindDialogModel& m) {
             // Close only stops and cancels the line; the dialog finishes, unused, when the line
             // reports its end.
             m.Close();
             m.Ended(SearchEnd::Stopped, "Search stopped.");
         },
         Closing, false, 1, 1, nullptr},
        {"Close after the end finishes at once",
         [](FindDialogModel& m) {
             m.Ended(SearchEnd::Stopped, "Search stopped.");
             m.Close();
         },
         Ended, false, 0, 0, nullptr},
        {"Use while searching finishes, used, at the search's end",
         [](FindDialogModel& m) {
             // Use during a search asks the line to stop and cancel, and finishes with used true
             // only at the end.
             m.Found(Device(37));
             m.Use(0);
             m.Ended(SearchEnd::Stopped, "Search stopped.");
         },
         Closing, true, 1, 1, nullptr},
        {"Use after the end finishes at once",
         [](FindDialogModel& m) {
             m.Found(Device(37));
             m.Ended(SearchEnd::Found, "");
             m.Use(0);
         },
         EndedUsable, true, 0, 0, nullptr},
        {"Use on a several line or past the list does nothing",
         [](FindDialogModel& m) {
             // Row 0 is a several-devices row, row 1 is past the list and -1 is no row, so none of
             // these finishes the dialog.
             m.Found(Device(37, true));
             m.Ended(SearchEnd::Found, "");
             m.Use(0);
             m.Use(1);
             m.Use(-1);
         },
         Ended, {}, 0, 0, FindChooseText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture per case keeps one case's counts and view out of the next.
        Fixture f;
        c.steps(*f.model);
        EXPECT_EQ(f.view.buttons, c.buttons);
        EXPECT_EQ(f.view.finished, c.finished);
        EXPECT_EQ(f.line.stops, c.stops);
        EXPECT_EQ(f.line.cancels, c.cancels);
        if (c.status) {
            EXPECT_EQ(f.view.status, c.status);
        }
    }
}

TEST(FindDialogModel, TheFirstDeviceIsSelectedAndUseTakesTheRowChosen)
{
    Fixture f;
    f.model->Found(Device(37, true));
    f.model->Found(Device(38));
    EXPECT_EQ(f.view.rows, (std::vector<std::string>{"Address 37: several devices answer",
                                                      "Address 38"}));
    // The first row is selected even though it is a several-devices row.
    EXPECT_EQ(f.view.selected, 0);
    f.model->SelectionChanged(1);
    f.model->Use(1);
    f.model->Ended(SearchEnd::Stopped, "Search stopped.");
    EXPECT_EQ(f.view.finished, true);
    // Chosen gives the device of the row passed to Use, here the second find.
    EXPECT_EQ(f.model->Chosen().settings.address, 38);
}

// The bar follows the probes, and is full only when every planned probe was made or a
// device ended the search; a stopped search leaves it where it stood.
TEST(FindDialogModel, ProgressBarFollowsTheProbesAndFillsOnlyAtAWholeEnd)
{
    const struct {
        SearchEnd end;
        int value;
    } cases[] = {
        {SearchEnd::Found, 8892},
        {SearchEnd::NothingFound, 8892},
        {SearchEnd::Stopped, 10},
        {SearchEnd::PortGone, 10},
    };
    for (const auto& c : cases) {
        Fixture f;
        // Ten probes of 8892 are done, and 900 s left shows as 15 min 0 s; speed index 3 shows as
        // 9600 baud.
        f.model->Progress({10, 8892, {247, 3, 1}, 900.0});
        EXPECT_EQ(f.view.progressMaximum, 8892);
        EXPECT_EQ(f.view.progressValue, 10);
        EXPECT_EQ(f.view.status, "9600 baud, Even parity, address 247\nabout 15 min 0 s left");
        // Found and NothingFound set the bar to its maximum; Stopped and PortGone leave it at 10.
        f.model->Ended(c.end, "the end");
        EXPECT_EQ(f.view.progressMaximum, 8892);
        EXPECT_EQ(f.view.progressValue, c.value) << static_cast<int>(c.end);
    }
}

TEST(FindDialogModel, SearchAgainClearsTheListAndTakesTheDialogsPresentSettings)
{
    Fixture f;
    f.model->Progress({10, 8892, {247, 3, 1}, 900.0});
    f.model->Found(Device(37));
    f.model->Ended(SearchEnd::Found, "");
    // The dialog's fields change after the first search, and the second start must carry the new
    // values.
    f.view.answerMs = 20;
    f.view.keep = true;
    f.model->StopOrSearchAgain();
    ASSERT_EQ(f.line.starts.size(), 2u);
    EXPECT_EQ(f.line.starts[1].answerMilliseconds, 20u);
    EXPECT_TRUE(f.line.starts[1].keepSearching);
    EXPECT_EQ(f.line.starts[1].first.baudIndex, 3);
    // The list, status and bar return to their state at the first start.
    EXPECT_TRUE(f.view.rows.empty());
    EXPECT_EQ(f.view.buttons, Searching);
    EXPECT_EQ(f.view.status, "");
    EXPECT_EQ(f.view.progressMaximum, 1);
    EXPECT_EQ(f.view.progressValue, 0);
    // Use reads the new list, which is empty.
    f.model->Use(0);
    EXPECT_FALSE(f.view.finished);
}

TEST(FindDialogModel, GoingWhileSearchingEndsTheSearchAtOnce)
{
    Fixture f;
    // Destroying the model while it searches both stops and cancels the line, so the job does not
    // wait out its probe under way.
    f.model.reset();
    EXPECT_EQ(f.line.stops, 1);
    EXPECT_EQ(f.line.cancels, 1);
}

}  // namespace
