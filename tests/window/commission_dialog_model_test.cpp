// The "Commission" dialog's model without a GUI or a line: the fields read into a plan (and
// refused in words before anything is sent), then the run driven through a fake line whose
// results each test writes, checked as the technician sees it: the step's words, the
// buttons, the pauses on the view's timer, the table and the record on disk.
#include "commission_dialog_model.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using Kind = CommissionAction::Kind;

constexpr SensorSettings Arrival{247, 3, 1};  // 9600, Even
constexpr const char* Stamp = "2026-12-13T10:00:00+00:00";
const MeasurementSlots Singles{0x0000, 0x41AC, 0x0000, 0x3F80, 0x0000, 0xC000};

TEST(CommissionFieldsTest, ThePlanIsReadFromTheFieldsOrTheTypingErrorNamed)
{
    struct Case {
        const char* what;
        CommissionFields fields;
        const char* problem;  // empty: the plan reads
        std::vector<int> addresses;
        int first;
        int step;
        std::optional<int> count;
    };
    const auto with = [](auto change) {
        CommissionFields f;
        f.arrivalAddress = "247";
        f.firstAddress = "1";
        f.step = "1";
        change(f);
        return f;
    };
    const Case cases[]{
        {"first and step", with([](auto& f) { f.firstAddress = " 11 "; f.step = "2"; f.count = "4"; }),
         "", {}, 11, 2, 4},
        {"empty count: no end", with([](auto&) {}), "", {}, 1, 1, std::nullopt},
        {"count 0: no end", with([](auto& f) { f.count = "0"; }), "", {}, 1, 1, std::nullopt},
        {"a list, whatever separates it", with([](auto& f) { f.addresses = "3, 5;9  12"; }), "",
         {3, 5, 9, 12}, 1, 1, std::nullopt},
        {"a list wins over a bad first address",
         with([](auto& f) { f.addresses = "7"; f.firstAddress = "x"; }), "", {7}, 1, 1,
         std::nullopt},
        {"a search reads no arrival address",
         with([](auto& f) { f.searchEach = true; f.arrivalAddress = ""; }), "", {}, 1, 1,
         std::nullopt},
        {"letters", with([](auto& f) { f.firstAddress = "1a"; }),
         "The first address \"1a\" is not a whole number.", {}, 1, 1, std::nullopt},
        {"a sign", with([](auto& f) { f.step = "-1"; }), "The step \"-1\" is not a whole number.",
         {}, 1, 1, std::nullopt},
        {"empty arrival address", with([](auto& f) { f.arrivalAddress = ""; }),
         "The arrival address \"\" is not a whole number.", {}, 1, 1, std::nullopt},
        {"a bad list entry", with([](auto& f) { f.addresses = "3, x5"; }),
         "The address \"x5\" is not a whole number.", {}, 1, 1, std::nullopt},
        {"beyond an int", with([](auto& f) { f.count = "99999999999"; }),
         "The number of sensors \"99999999999\" lies outside 1 to 247.", {}, 1, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string problem;
        const CommissionPlan plan = PlanOf(c.fields, "ttyUSB0", problem);
        EXPECT_EQ(problem, c.problem);
        if (!problem.empty())
            continue;
        EXPECT_EQ(plan.portName, "ttyUSB0");
        EXPECT_EQ(plan.addresses, c.addresses);
        EXPECT_EQ(plan.firstAddress, c.first);
        EXPECT_EQ(plan.step, c.step);
        EXPECT_EQ(plan.count, c.count);
    }
}

TEST(CommissionFieldsTest, FieldsShowThePlanTheyReadBackAs)
{
    CommissionPlan plan;
    plan.arrival = {12, 4, 0};
    plan.addresses = {3, 5};
    plan.count = 2;
    plan.newBaudIndex = 5;
    plan.newParityIndex = 2;
    const CommissionFields fields = FieldsOf(plan);
    EXPECT_EQ(fields.arrivalAddress, "12");
    EXPECT_EQ(fields.addresses, "3, 5");
    EXPECT_EQ(fields.count, "2");
    std::string problem;
    const CommissionPlan read = PlanOf(fields, "", problem);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(read.arrival, plan.arrival);
    EXPECT_EQ(read.addresses, plan.addresses);
    EXPECT_EQ(read.count, plan.count);
    EXPECT_EQ(read.newBaudIndex, 5);
    EXPECT_EQ(read.newParityIndex, 2);
}

// The controls as the model last set them.
struct FakeView : CommissionDialogView {
    CommissionFields fields;
    std::string label;
    std::string caption;
    CommissionButtons buttons{};
    std::string step;
    std::vector<std::array<std::string, 7>> done;
    std::optional<int> timer;  // running, with its time
    bool finished = false;
    std::vector<std::string> offeredRecords;  // the paths the file dialog opened at
    std::string chosenRecord;                 // what it answers; empty: cancelled

    CommissionFields Fields() override { return fields; }
    void ShowFields(const CommissionFields& shown) override { fields = shown; }
    std::string LabelText() override { return label; }
    void SetLabelText(const std::string& text) override { label = text; }
    void ShowLabelCaption(const std::string& text) override { caption = text; }
    void ShowButtons(const CommissionButtons& shown) override { buttons = shown; }
    void ShowStep(const std::string& text) override { step = text; }
    void AddDone(const std::array<std::string, 7>& columns) override { done.push_back(columns); }
    std::string ChooseRecordFile(const std::string& path) override
    {
        offeredRecords.push_back(path);
        return chosenRecord;
    }
    void StartTimer(int milliseconds) override { timer = milliseconds; }
    void StopTimer() override { timer.reset(); }
    void Finish() override
    {
        EXPECT_FALSE(finished) << "finished twice";
        finished = true;
    }
};

// The line as the test answers it: the actions started, and how often a job was cancelled.
struct FakeJobs : CommissionLineJobs {
    std::vector<CommissionAction>& started;
    int& cancels;
    FakeJobs(std::vector<CommissionAction>& started, int& cancels)
        : started(started)
        , cancels(cancels)
    {
    }
    void Start(const CommissionAction& action, CommissionLineReports&) override
    {
        started.push_back(action);
    }
    void Cancel() override { ++cancels; }
};

CommissionLineResult Polled(const SensorSettings& at, bool answered, int profile = 1)
{
    CommissionLineResult result;
    result.kind = Kind::Poll;
    result.poll.answered = answered;
    result.poll.settings = at;
    result.poll.profile = profile;
    if (answered) {
        result.poll.registers = Singles;
        result.poll.requestsAnswered = 3;
    }
    return result;
}

CommissionLineResult Checked(std::optional<SensorSettings> answering = std::nullopt)
{
    CommissionLineResult result;
    result.kind = Kind::Check;
    result.check.answering = answering;
    return result;
}

CommissionLineResult Written(const SensorSettings& to, bool verified = true,
                             bool sent = true)
{
    CommissionLineResult result;
    result.kind = Kind::Write;
    result.write = {verified, sent, verified ? to : Arrival,
                    verified ? "" : "Set parity: Parameter is not written."};
    return result;
}

std::string FileText(const fs::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class DialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        view = FakeView();
        started.clear();
        cancels = 0;
        folder = fs::temp_directory_path() /
            ("commission_dialog_" + std::to_string(::getpid()) + "_" +
             testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        record = folder / "record.csv";
        CommissionPlan defaults;
        defaults.portName = "ttyUSB0";
        defaults.newBaudIndex = 4;   // 19200
        defaults.newParityIndex = 0; // None
        model = std::make_unique<CommissionDialogModel>(
            view, defaults, std::make_unique<FakeJobs>(started, cancels), [] { return Stamp; });
        model->Open();
        view.fields.recordPath = record.string();
    }
    void TearDown() override
    {
        model.reset();
        fs::remove_all(folder);
    }

    SensorSettings Target(int address) const { return {address, 4, 0}; }
    const CommissionAction& Last() const { return started.back(); }

    // From Start (or the next sensor's first poll) to the pause before the poll at the new
    // settings; the sensor answers at its arrival settings with profile.
    void UpToThePowerCycle(int address, int profile = 1)
    {
        ASSERT_EQ(Last().kind, Kind::Poll);
        ASSERT_EQ(Last().settings, Arrival);
        model->LineDone(Polled(Arrival, true, profile));
        ASSERT_EQ(Last().kind, Kind::Check);
        model->LineDone(Checked());
        ASSERT_EQ(Last().kind, Kind::Write);
        EXPECT_EQ(Last().target, Target(address));
        model->LineDone(Written(Target(address)));
        ASSERT_EQ(view.timer, 1000);
    }

    void PowerCycled(int address, int profile = 1)
    {
        const std::size_t before = started.size();
        // The single shot fires, and is no longer running.
        view.timer.reset();
        model->TimerFired();
        ASSERT_EQ(started.size(), before + 1);
        ASSERT_EQ(Last().kind, Kind::Poll);
        ASSERT_EQ(Last().settings, Target(address));
        model->LineDone(Polled(Target(address), true, profile));
    }

    FakeView view;
    std::vector<CommissionAction> started;
    int cancels = 0;
    fs::path folder;
    fs::path record;
    std::unique_ptr<CommissionDialogModel> model;
};

TEST_F(DialogTest, OpensWithTheDefaultsAndOnlyStartAndClose)
{
    EXPECT_EQ(view.fields.arrivalAddress, "247");
    EXPECT_EQ(view.fields.newBaudIndex, 4);
    EXPECT_EQ(view.fields.newParityIndex, 0);
    EXPECT_EQ(view.fields.firstAddress, "1");
    EXPECT_EQ(view.buttons, (CommissionButtons{"Start", true, true, false, false, true}));
    EXPECT_EQ(view.caption, "Label of the sensor under way");
    EXPECT_NE(view.step.find("press Start"), std::string::npos) << view.step;
}

TEST_F(DialogTest, APlanRefusedSaysWhyAndSendsNothing)
{
    // An existing record that gave out address 3.
    const fs::path earlier = folder / "earlier.csv";
    {
        CommissionRecord existing;
        std::string error;
        ASSERT_TRUE(existing.Open(earlier.string(), error)) << error;
        SensorRow row;
        row.target = {3, 4, 0};
        row.result = VerifiedResult;
        ASSERT_TRUE(existing.Add(row, error)) << error;
    }
    const fs::path garbage = folder / "notes.csv";
    std::ofstream(garbage) << "shopping list\n";

    struct Case {
        const char* what;
        std::function<void(CommissionFields&)> change;
        const char* words;  // the step text starts so
    };
    const std::string refused = "The plan is refused, nothing was sent: ";
    const Case cases[]{
        {"past 247", [](auto& f) { f.firstAddress = "245"; f.count = "4"; },
         "The plan is refused, nothing was sent: 4 sensors from address 245 in steps of 1 run "
         "past address 247 (to 248)."},
        {"an address past 247", [](auto& f) { f.firstAddress = "250"; },
         "The plan is refused, nothing was sent: The first address must lie between 1 and 247."},
        {"a repeated address", [](auto& f) { f.addresses = "4, 5, 4"; },
         "The plan is refused, nothing was sent: Address 4 is planned twice."},
        {"an address the record gave out",
         [&](auto& f) { f.addresses = "2, 3"; f.recordPath = earlier.string(); },
         "The plan is refused, nothing was sent: Address 3 is already in the record."},
        {"not a number", [](auto& f) { f.step = "two"; },
         "The plan is refused, nothing was sent: The step \"two\" is not a whole number."},
        {"no record", [](auto& f) { f.recordPath = "  "; },
         "Choose the record's file: each sensor done is written to it at once."},
        {"an unreadable record", [&](auto& f) { f.recordPath = folder.string(); },
         "Cannot read the record "},
        {"not a record", [&](auto& f) { f.recordPath = garbage.string(); },
         "is not a commissioning record"},
    };
    const CommissionFields sound = view.fields;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view.fields = sound;
        c.change(view.fields);
        model->Continue();
        EXPECT_NE(view.step.find(c.words), std::string::npos) << view.step;
        EXPECT_TRUE(started.empty());
        EXPECT_FALSE(view.timer);
        EXPECT_EQ(model->Run(), nullptr);
        EXPECT_EQ(view.buttons, (CommissionButtons{"Start", true, true, false, false, true}));
        EXPECT_FALSE(fs::exists(record)) << "a new record is written only for a sound plan";
    }
    EXPECT_EQ(FileText(garbage), "shopping list\n");

    // Put right, the same dialog starts.
    view.fields = sound;
    model->Continue();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_TRUE(fs::exists(record));
}

// Browse offers the field's path, or a dated name where it is empty; a file chosen fills the
// field, a cancelled dialog leaves it; once the run has begun the record is fixed.
TEST_F(DialogTest, BrowseFillsTheRecordFieldBeforeTheRunOnly)
{
    struct Case {
        const char* what;
        std::string field;
        std::string chosen;
        std::string offered;
        std::string after;
    };
    const Case cases[]{
        {"an empty field", "", "/media/stick/line 3.csv", "commissioning 2026-12-13.csv",
         "/media/stick/line 3.csv"},
        {"blanks only", "  ", "/media/stick/line 3.csv", "commissioning 2026-12-13.csv",
         "/media/stick/line 3.csv"},
        {"a path typed", "/home/tech/line.csv", "/home/tech/line 2.csv", "/home/tech/line.csv",
         "/home/tech/line 2.csv"},
        {"cancelled", "/home/tech/line.csv", "", "/home/tech/line.csv", "/home/tech/line.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view.offeredRecords.clear();
        view.fields.recordPath = c.field;
        view.fields.firstAddress = "7";  // the rest of the plan stays as typed
        view.chosenRecord = c.chosen;
        model->BrowseRecord();
        EXPECT_EQ(view.offeredRecords, std::vector<std::string>{c.offered});
        EXPECT_EQ(view.fields.recordPath, c.after);
        EXPECT_EQ(view.fields.firstAddress, "7");
        EXPECT_TRUE(started.empty());
    }

    view.fields.recordPath = record.string();
    model->Continue();
    view.offeredRecords.clear();
    view.chosenRecord = "/elsewhere.csv";
    model->BrowseRecord();
    EXPECT_TRUE(view.offeredRecords.empty());
    EXPECT_EQ(view.fields.recordPath, record.string());
}

TEST_F(DialogTest, TwoSensorsEachRecordedAsSoonAsVerified)
{
    view.fields.count = "2";
    view.label = "Tank 3, \"top\"";
    model->Continue();
    EXPECT_EQ(view.buttons, (CommissionButtons{"Continue", false, true, false, true, true}));
    EXPECT_EQ(view.caption, "Label of sensor 1 (to get address 1)");
    EXPECT_EQ(view.step, "Connect sensor 1 (to get address 1): waiting for it to answer at "
                         "address 247, 9600 baud, Even parity.");
    // The first answers with profile 2: its own profile goes into the row.
    UpToThePowerCycle(1, 2);
    EXPECT_EQ(view.step, "Success. Please power off and power on the sensor. Waiting for it to "
                         "answer at address 1, 19200 baud, None parity.");
    EXPECT_EQ(view.buttons, (CommissionButtons{"Continue", false, true, true, true, true}));
    EXPECT_TRUE(view.done.empty());
    PowerCycled(1, 2);

    ASSERT_EQ(view.done.size(), 1u);
    EXPECT_EQ(view.done[0][0], "1");
    EXPECT_EQ(view.done[0][1], "Tank 3, \"top\"");
    EXPECT_EQ(view.done[0][2], "2");
    EXPECT_EQ(view.done[0][3], "verified");
    // On disk at once, the label quoted as CSV requires, with the window's version.
    const std::string onDisk = FileText(record);
    EXPECT_NE(onDisk.find("\"Tank 3, \"\"top\"\"\""), std::string::npos) << onDisk;
    EXPECT_NE(onDisk.find("tarnwell " TARNWELL_VERSION), std::string::npos) << onDisk;
    EXPECT_NE(onDisk.find(Stamp), std::string::npos) << onDisk;
    // The next sensor: its label typed afresh, polled at the arrival settings at once.
    EXPECT_EQ(view.label, "");
    EXPECT_EQ(view.caption, "Label of sensor 2 (to get address 2)");
    EXPECT_FALSE(view.timer);
    EXPECT_EQ(Last().settings, Arrival);

    UpToThePowerCycle(2);
    // The second check also probes the address the first got.
    PowerCycled(2);
    ASSERT_EQ(view.done.size(), 2u);
    EXPECT_EQ(view.done[1][0], "2");
    EXPECT_EQ(view.done[1][1], "");
    EXPECT_EQ(view.done[1][2], "1");
    EXPECT_EQ(view.done[1][4], "21.500");
    EXPECT_EQ(view.done[1][5], "1.000");
    EXPECT_EQ(view.done[1][6], "-2.000");
    EXPECT_EQ(view.step, "Commissioning ends: 2 verified, 0 not done.");
    EXPECT_EQ(view.buttons, (CommissionButtons{"Continue", false, false, false, false, true}));
    EXPECT_FALSE(view.finished);
    model->Continue();
    EXPECT_EQ(started.size(), 8u) << "nothing after the end";
    model->Close();
    EXPECT_TRUE(view.finished);
}

// Each pause runs on the view's timer; Enter ends it at once, and the timer fired later
// finds nothing to do.
TEST_F(DialogTest, EnterCutsAPauseShort)
{
    model->Continue();
    model->LineDone(Polled(Arrival, false, 1));
    ASSERT_EQ(Last().profile, 2) << "profile 2 at once";
    EXPECT_FALSE(view.timer);
    model->LineDone(Polled(Arrival, false, 2));
    EXPECT_EQ(view.timer, 1000);
    EXPECT_EQ(started.size(), 2u);
    model->Continue();
    EXPECT_FALSE(view.timer);
    ASSERT_EQ(started.size(), 3u);
    EXPECT_EQ(Last().kind, Kind::Poll);
    model->TimerFired();
    model->Continue();
    EXPECT_EQ(started.size(), 3u) << "one job at a time";

    model->LineDone(Polled(Arrival, true));
    model->LineDone(Checked());
    model->LineDone(Written(Target(1)));
    ASSERT_EQ(view.timer, 1000);
    model->Continue();
    EXPECT_FALSE(view.timer);
    EXPECT_EQ(Last().settings, Target(1));
}

TEST_F(DialogTest, AFailedStepIsTriedAgainOrSkippedAndItsAddressNotGivenOut)
{
    model->Continue();
    model->LineDone(Polled(Arrival, true));
    model->LineDone(Checked());
    model->LineDone(Written(Target(1), false));
    EXPECT_EQ(view.step, std::string("Set parity: Parameter is not written.\n") +
                             CommissionFailedHint);
    EXPECT_EQ(view.buttons, (CommissionButtons{"Continue", false, true, true, true, true}));
    EXPECT_FALSE(view.timer);
    const std::size_t before = started.size();

    model->Continue();
    ASSERT_EQ(started.size(), before + 1);
    EXPECT_EQ(Last().kind, Kind::Write);
    model->LineDone(Written(Target(1), false));

    model->Skip();
    ASSERT_EQ(view.done.size(), 1u);
    EXPECT_EQ(view.done[0][3],
              "failed: Set parity: Parameter is not written.; a write was sent");
    EXPECT_EQ(model->Run()->TargetAddress(), 1);
    EXPECT_EQ(view.caption, "Label of sensor 2 (to get address 1)");
    EXPECT_EQ(Last().kind, Kind::Poll);
    EXPECT_EQ(Last().settings, Arrival);
}

// The port gone before the sensor answered (an adapter pulled): the step fails with the
// port's words, there is nothing to skip, and Continue polls again.
TEST_F(DialogTest, APortThatCannotBeUsedFailsTheWaitUntilContinue)
{
    model->Continue();
    CommissionLineResult gone = Polled(Arrival, false);
    gone.poll.portUnusable = true;
    gone.poll.words = "Can not open serial port \"/dev/ttyUSB0\": No such device.";
    model->LineDone(gone);
    EXPECT_EQ(view.step, gone.poll.words + "\n" + CommissionFailedNoSensorHint);
    EXPECT_EQ(view.buttons, (CommissionButtons{"Continue", false, true, false, true, true}));
    EXPECT_EQ(started.size(), 1u);
    EXPECT_FALSE(view.timer);
    model->Skip();
    EXPECT_TRUE(view.done.empty());
    model->Continue();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(Last().settings, Arrival);
}

// Skip and Stop pressed while a job runs: a skip waits for the job's result, a stop cuts the
// job short; either way the row says how far the sensor got and whether a write went out.
TEST_F(DialogTest, KeysDuringAJobTakeEffectOnceItHasReported)
{
    struct Case {
        const char* what;
        // Brings the run to a job under way.
        std::function<void(CommissionDialogModel&)> upToJob;
        bool stop;
        CommissionLineResult result;
        const char* row;  // the result column; empty: none recorded
        int cancels;
        bool goesOn;
    };
    const auto toCheck = [](CommissionDialogModel& m) {
        m.Continue();
        m.LineDone(Polled(Arrival, true));
    };
    const auto toWrite = [&](CommissionDialogModel& m) {
        toCheck(m);
        m.LineDone(Checked());
    };
    const Case cases[]{
        {"stop while writing", toWrite, true, Written(Target(1), false, true),
         "incomplete: stopped while writing; a write was sent", 1, false},
        {"stop while checking", toCheck, true, Checked(),
         "incomplete: stopped while checking the line; nothing was written", 1, false},
        {"stop before any sensor answered", [](auto& m) { m.Continue(); }, true,
         Polled(Arrival, false), "", 1, false},
        {"skip while checking", toCheck, false, Checked(),
         "skipped while writing; nothing was written", 0, true},
        {"skip before any sensor answered", [](auto& m) { m.Continue(); }, false,
         Polled(Arrival, false), "", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        c.upToJob(*model);
        ASSERT_TRUE(model->JobRunning());
        const std::size_t before = started.size();
        if (c.stop) {
            model->Stop();
            EXPECT_EQ(view.buttons, (CommissionButtons{"Continue", false, false, false, false,
                                                       true}));
        } else {
            model->Skip();
        }
        EXPECT_EQ(cancels, c.cancels);
        EXPECT_EQ(started.size(), before);
        model->LineDone(c.result);
        if (*c.row) {
            ASSERT_EQ(view.done.size(), 1u);
            EXPECT_EQ(view.done[0][3], c.row);
            EXPECT_NE(FileText(record).find(c.row), std::string::npos);
        } else {
            EXPECT_TRUE(view.done.empty());
        }
        EXPECT_EQ(model->Running(), c.goesOn);
        // A skip goes on with the next sensor's poll, never with the write.
        for (std::size_t i = before; i < started.size(); ++i)
            EXPECT_NE(started[i].kind, Kind::Write);
        EXPECT_EQ(started.size(), before + (c.goesOn ? 1 : 0));
    }
}

// A job that threw: nobody knows what it sent, so the row says a write went out.
TEST_F(DialogTest, AJobThatFailedStopsTheRunAndTakesAWriteAsSent)
{
    model->Continue();
    model->LineDone(Polled(Arrival, true));
    model->LineDone(Checked());
    CommissionLineResult failed;
    failed.kind = Kind::Write;
    failed.failed = true;
    model->LineDone(failed);
    ASSERT_EQ(view.done.size(), 1u);
    EXPECT_EQ(view.done[0][3], "incomplete: stopped while writing; a write was sent");
    EXPECT_FALSE(model->Running());
}

// The record's folder gone before the write (a removed USB stick): the run ends with the
// record's words and the sensor untouched, the rows before still on disk.
TEST_F(DialogTest, ARecordThatCannotBeWrittenStopsTheRunBeforeTheWrite)
{
    view.fields.recordPath = (folder / "stick" / "record.csv").string();
    fs::create_directories(folder / "stick");
    model->Continue();
    UpToThePowerCycle(1);
    PowerCycled(1);
    ASSERT_EQ(view.done.size(), 1u);

    model->LineDone(Polled(Arrival, true));
    fs::remove_all(folder / "stick");
    const std::size_t before = started.size();
    model->LineDone(Checked());
    EXPECT_EQ(started.size(), before) << "no write";
    EXPECT_FALSE(model->Running());
    EXPECT_EQ(view.step.rfind("Cannot write the record ", 0), 0u) << view.step;
    EXPECT_NE(view.step.find("Commissioning stops; the rows before it are in the record."),
              std::string::npos);
    EXPECT_EQ(view.done.size(), 1u);
}

// Close, the close box and Escape: with a job under way the dialog stays until the job has
// reported and the sensor under way is recorded; otherwise it goes at once.
TEST_F(DialogTest, CloseWaitsForTheJobAndRecordsTheSensorUnderWay)
{
    struct Case {
        const char* what;
        std::function<void(CommissionDialogModel&)> upTo;
        std::optional<CommissionLineResult> jobResult;  // a job is under way at Close
        const char* row;
    };
    const Case cases[]{
        {"before Start", [](auto&) {}, std::nullopt, ""},
        {"polling for the sensor", [](auto& m) { m.Continue(); }, Polled(Arrival, false), ""},
        {"checking the line",
         [](auto& m) {
             m.Continue();
             m.LineDone(Polled(Arrival, true));
         },
         Checked(), "incomplete: stopped while checking the line; nothing was written"},
        {"in the pause before the poll at the new settings",
         [&](auto& m) {
             m.Continue();
             m.LineDone(Polled(Arrival, true));
             m.LineDone(Checked());
             m.LineDone(Written(Target(1)));
         },
         std::nullopt, "incomplete: stopped while waiting for the power cycle; a write was sent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        c.upTo(*model);
        model->Close();
        if (c.jobResult) {
            EXPECT_EQ(cancels, 1);
            EXPECT_FALSE(view.finished) << "the job has not reported yet";
            EXPECT_FALSE(view.buttons.closeEnabled);
            model->Close();
            model->LineDone(*c.jobResult);
        }
        EXPECT_TRUE(view.finished);
        EXPECT_FALSE(view.timer);
        if (*c.row) {
            ASSERT_EQ(view.done.size(), 1u);
            EXPECT_EQ(view.done[0][3], c.row);
        } else {
            EXPECT_TRUE(view.done.empty());
        }
    }
}

// The main window closed from outside with the dialog open (the system shutting down, another
// program's close message): the dialog goes without Stop, and the sensor under way still
// reaches the record on the disk, as a stop leaves it; a write whose job never reports counts
// as sent.
TEST_F(DialogTest, ADialogThatGoesDuringARunStillRecordsTheSensorUnderWay)
{
    struct Case {
        const char* what;
        std::function<void(CommissionDialogModel&)> upTo;
        bool jobUnderWay;
        const char* result;  // the record's last field but the reading and version; "" no row
    };
    const Case cases[]{
        {"polling for the sensor", [](auto& m) { m.Continue(); }, true, ""},
        {"checking the line", [](auto& m) { m.Continue(); m.LineDone(Polled(Arrival, true)); },
         true, "incomplete: stopped while checking the line; nothing was written"},
        {"writing",
         [](auto& m) {
             m.Continue();
             m.LineDone(Polled(Arrival, true));
             m.LineDone(Checked());
         },
         true, "incomplete: stopped while writing; a write was sent"},
        {"in the pause before the poll at the new settings",
         [this](auto& m) { m.Continue(); UpToThePowerCycle(1); }, false,
         "incomplete: stopped while waiting for the power cycle; a write was sent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        c.upTo(*model);
        const std::size_t shownBefore = view.done.size();
        const std::string stepBefore = view.step;
        model.reset();
        EXPECT_EQ(cancels, c.jobUnderWay ? 1 : 0);
        EXPECT_EQ(view.done.size(), shownBefore) << "the view is not touched";
        EXPECT_EQ(view.step, stepBefore);
        const std::string text = FileText(record);
        if (*c.result) {
            EXPECT_NE(text.find("," + std::string(c.result) + ","), std::string::npos) << text;
        } else {
            EXPECT_EQ(text.find("incomplete"), std::string::npos) << text;
        }
    }
}

}  // namespace
