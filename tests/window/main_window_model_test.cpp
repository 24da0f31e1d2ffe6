// The main window's model without a GUI: what each key does, how the measurement and the
// diagnosis shrink into their boxes, the ticks' pause while Find or Commission is open and
// the takeover of a found device, the boxes' line breaks, and an exception in a tick
// reaching the technician.
#include "main_window_model.h"
#include "port_path.h"
#include "virtual_sensor.h"

#include "record_file.h"

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <regex>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Calls to the window's thread that run when the test says so.
class TestCalls : public ThreadCalls {
public:
    // Runs what was posted until `until` holds or the time is up.
    bool RunUntil(const std::function<bool()>& until)
    {
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (std::chrono::steady_clock::now() < end) {
            Call call;
            while (TakeNext(call))
                call();
            if (until())
                return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }

protected:
    void Wake() override { }
};

// The controls as the model last set them; a text fits when its characters times its points
// stay within the box's room.
struct RecordingView : MainWindowView {
    std::string port = "ttyNONE9";
    int lists[5] = {3, 3, 1, 1, 0};
    int addresses[2] = {247, 247};
    double room[2] = {160.0, 300.0};  // measurement, diagnosis
    std::vector<std::string> events;
    struct Shown {
        std::string text;
        TextColour colour;
        double points;
    } shown[2]{};
    std::vector<std::string> boxes;
    std::vector<std::string> exceptions;
    std::string directionStatus = "never shown";
    bool throwOnSelect = false;

    std::string PortNameText() override { return port; }
    int ListIndex(MainList list) override { return lists[static_cast<int>(list)]; }
    int AddressValue(MainAddress field) override { return addresses[static_cast<int>(field)]; }
    void SelectListIndex(MainList list, int index) override
    {
        if (throwOnSelect)
            throw std::runtime_error("drawn badly");
        lists[static_cast<int>(list)] = index;
        events.push_back("list " + std::to_string(static_cast<int>(list)) + "=" +
                         std::to_string(index));
    }
    void SetAddressValue(MainAddress field, int address) override
    {
        addresses[static_cast<int>(field)] = address;
        events.push_back("address " + std::to_string(static_cast<int>(field)) + "=" +
                         std::to_string(address));
    }
    double LaidOutPoints(MainText box) override { return box == MainText::Measurement ? 8 : 8; }
    bool TextFits(MainText box, const std::string& text, double points) override
    {
        return static_cast<double>(text.size()) * points <= room[static_cast<int>(box)];
    }
    void ShowText(MainText box, const std::string& text, TextColour colour,
                  double points) override
    {
        shown[static_cast<int>(box)] = {text, colour, points};
    }
    void ShowMessage(const std::string& text, const std::string& caption, MessageIcon,
                     const std::string&) override
    {
        boxes.push_back(caption + ": " + text);
    }
    void ShowException(const std::string& what) override { exceptions.push_back(what); }
    void ShowDirectionStatus(const std::string& words) override { directionStatus = words; }
    std::string ChooseRecordFile(const std::string& offered) override
    {
        offers.push_back(offered);
        return chosenFile;
    }
    void ShowRecord(const std::string& buttonText, const std::string& words) override
    {
        recordButton = buttonText;
        recordWords = words;
    }

    std::string chosenFile;  // what the file dialog returns; empty: cancelled
    std::vector<std::string> offers;
    std::string recordButton = RecordButtonText;
    std::string recordWords;
};

class MainModel : public ::testing::Test {
protected:
    RecordingView view;
    TestCalls calls;
    MainWindowModel model{view, calls};
};

TEST(MainWindowKeys, EscapeLeavesTheMainWindowOpenTheCloseCommandCloses)
{
    EXPECT_FALSE(MainWindowModel::KeyCloses(MainKey::Escape));
    EXPECT_TRUE(MainWindowModel::KeyCloses(MainKey::CloseWindow));
}

TEST(MainWindowTexts, BoxesBreakLinesWhereTheCycleSaysAndExceptionsSayWhatTheyCan)
{
    EXPECT_EQ(MessageLines("Success.\rPlease power off and power on the sensor."),
              "Success.\nPlease power off and power on the sensor.");
    EXPECT_EQ(MessageLines("Failed."), "Failed.");
    EXPECT_EQ(ExceptionText(std::make_exception_ptr(std::runtime_error("The line fell."))),
              "The line fell.");
    EXPECT_EQ(ExceptionText(std::make_exception_ptr(42)), "");
}

// Each text at the first size in quarter points from 8 at which it fits, never below 5.
TEST_F(MainModel, TextsShrinkInQuarterPointsToFitTheirBoxNotBelowFive)
{
    const struct {
        MainText box;
        std::string text;
        double points;
    } cases[] = {
        {MainText::Measurement, "No sensor", 8.0},
        {MainText::Measurement, std::string(20, 'x'), 8.0},
        {MainText::Measurement, std::string(21, 'x'), 7.5},  // 160 / 21 = 7.62
        {MainText::Measurement, std::string(31, 'x'), 5.0},  // 160 / 31 = 5.16
        {MainText::Measurement, std::string(40, 'x'), 5.0},  // clipped rather than unreadable
        {MainText::Diagnosis, std::string(37, 'y'), 8.0},
        {MainText::Diagnosis, std::string(50, 'y'), 6.0},
        {MainText::Diagnosis, "", 8.0},
    };
    for (const auto& c : cases) {
        if (c.box == MainText::Measurement)
            model.SetMeasurement(c.text, MeasurementGreen);
        else
            model.SetDiagnosis(c.text);
        const auto& shown = view.shown[static_cast<int>(c.box)];
        EXPECT_EQ(shown.text, c.text);
        EXPECT_EQ(shown.points, c.points) << c.text;
    }
    EXPECT_EQ(view.shown[0].colour, MeasurementGreen);

    // At another resolution the same texts are fitted again.
    model.SetMeasurement(std::string(21, 'x'), MeasurementRed);
    view.room[0] = 320.0;
    view.room[1] = 150.0;
    view.shown[0] = view.shown[1] = {};
    model.Refit();
    EXPECT_EQ(view.shown[0].points, 8.0);
    EXPECT_EQ(view.shown[0].colour, MeasurementRed);
    EXPECT_EQ(view.shown[1].points, 8.0);  // the empty diagnosis
}

TEST_F(MainModel, BoxesGetLineBreaksAndSettingsTheCycleChangedGoToTheMailbox)
{
    model.ShowMessage("Success.\rPlease power off and power on the sensor.",
                      "Parameters updated", MessageIcon::Information, "");
    EXPECT_EQ(view.boxes,
              std::vector<std::string>{
                  "Parameters updated: Success.\nPlease power off and power on the sensor."});

    model.Held(ParameterSetting::Address, 10);
    model.Held(ParameterSetting::Baudrate, 4);
    model.Held(ParameterSetting::Parity, 2);
    EXPECT_EQ(view.events, (std::vector<std::string>{"address 0=10", "list 0=4", "list 2=2"}));
    EXPECT_EQ(model.Selections().present, (SensorSettings{10, 4, 2}));
}

TEST_F(MainModel, FindPausesTheTicksFromTheCurrentGroupAndAFoundDeviceTakesBothGroups)
{
    model.Start();
    EXPECT_TRUE(model.TicksRunning());
    view.lists[0] = 4;
    view.addresses[0] = 12;

    const std::optional<SearchSettings> settings = model.FindOpening();
    ASSERT_TRUE(settings);
    EXPECT_FALSE(model.TicksRunning());
    EXPECT_EQ(settings->first, (SensorSettings{12, 4, 1}));
    EXPECT_EQ(settings->path, PortPath("ttyNONE9"));
    EXPECT_FALSE(model.FindOpening()) << "one dialog at a time";

    view.events.clear();
    const FoundDevice device{{17, 1, 2}, 2, false, ""};
    model.FindClosed(&device);
    EXPECT_FALSE(model.FindOpen());
    // The next tick polls with the device's settings and profile.
    EXPECT_EQ(view.events,
              (std::vector<std::string>{"list 0=1", "list 1=1", "list 2=2", "list 3=2",
                                        "address 0=17", "address 1=17"}));
    EXPECT_TRUE(model.TicksRunning());
    EXPECT_TRUE(calls.RunUntil([&] { return model.Schedule().sensorProfile == 2; }));
    EXPECT_EQ(model.Schedule().presenceCount, CycleSchedule::PresenceAfterGoodPoll);
}

TEST_F(MainModel, TheTicksComeBackAfterFindWhateverTheTakeoverMeets)
{
    model.Start();
    ASSERT_TRUE(model.FindOpening());
    model.FindClosed(nullptr);
    EXPECT_TRUE(model.TicksRunning());
    EXPECT_EQ(model.Schedule().sensorProfile, 0);

    ASSERT_TRUE(model.FindOpening());
    view.throwOnSelect = true;
    const FoundDevice device{{5, 3, 1}, 1, false, ""};
    EXPECT_THROW(model.FindClosed(&device), std::runtime_error);
    EXPECT_TRUE(model.TicksRunning());
    EXPECT_FALSE(model.FindOpen());
}

// Either dialog holds the line alone: the other cannot open over it, a close of the one not
// open changes nothing, and the ticks come back only once the open one closes.
TEST_F(MainModel, OneDialogHoldsTheLineAtATimeAndTheTicksComeBackWhenItCloses)
{
    model.Start();
    view.port = "ttyLINE3";
    view.lists[0] = 4;  // current baud rate
    view.lists[1] = 5;  // new baud rate
    view.lists[2] = 0;  // current parity
    view.lists[3] = 2;  // new parity
    view.addresses[0] = 247;
    view.addresses[1] = 11;

    const std::optional<CommissionPlan> plan = model.CommissionOpening();
    ASSERT_TRUE(plan);
    EXPECT_FALSE(model.TicksRunning());
    EXPECT_TRUE(model.CommissionOpen());
    EXPECT_EQ(plan->portName, "ttyLINE3");
    EXPECT_EQ(plan->arrival, (SensorSettings{247, 4, 0}));
    EXPECT_EQ(plan->firstAddress, 11);
    EXPECT_EQ(plan->newBaudIndex, 5);
    EXPECT_EQ(plan->newParityIndex, 2);

    EXPECT_FALSE(model.CommissionOpening());
    EXPECT_FALSE(model.FindOpening());
    model.FindClosed(nullptr);
    // A tick asked for goes after the dialog's job; the cadence stays off.
    model.TickNow();
    EXPECT_FALSE(model.TicksRunning());
    EXPECT_TRUE(model.CommissionOpen());

    model.CommissionClosed();
    EXPECT_TRUE(model.TicksRunning());
    EXPECT_FALSE(model.CommissionOpen());

    // The new address left at the arrival one, as a window starts: the plan begins at 1.
    view.addresses[1] = 247;
    const std::optional<CommissionPlan> fromStock = model.CommissionOpening();
    ASSERT_TRUE(fromStock);
    EXPECT_EQ(fromStock->firstAddress, 1);
    model.CommissionClosed();
    view.addresses[1] = 11;

    ASSERT_TRUE(model.FindOpening());
    EXPECT_FALSE(model.CommissionOpening());
    model.CommissionClosed();
    EXPECT_FALSE(model.TicksRunning());
    EXPECT_TRUE(model.FindOpen());
    model.FindClosed(nullptr);
    EXPECT_TRUE(model.TicksRunning());
}

// An exception that escapes the line's thread is the application's box, and the line's
// thread waits for it: nothing more comes from there until the window has shown it.
TEST_F(MainModel, AnExceptionOnTheLineIsShownAsTheApplicationShowsItsOwn)
{
    model.Worker().Post([] { throw std::runtime_error("The line fell."); });
    EXPECT_TRUE(calls.RunUntil([&] { return !view.exceptions.empty(); }));
    EXPECT_EQ(view.exceptions, std::vector<std::string>{"The line fell."});
}

// The choice goes to the port the polls and the Find dialog use and into the Commission
// dialog's plan; the words beside it wait for a poll made with it, and a pseudo-terminal has
// no RTS to give.
TEST_F(MainModel, TheDirectionReachesEveryUserOfTheLineAndItsWayIsToldAfterAPoll)
{
    VirtualSensor sensor({});
    ASSERT_TRUE(sensor.Start());
    view.port = sensor.DevicePath();
    view.lists[4] = 1;  // RTS while sending
    model.Start();
    EXPECT_EQ(model.Port().DirectionChosen(), LineDirection::Rts);
    EXPECT_EQ(view.directionStatus, "") << "no poll made with it yet";
    model.TickNow();
    EXPECT_TRUE(calls.RunUntil([&] { return view.directionStatus == "No RTS on this port!"; }));
    EXPECT_EQ(view.shown[0].text.substr(0, 10), "21.500    ") << "still polled without RTS";

    const std::optional<CommissionPlan> plan = model.CommissionOpening();
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->direction, LineDirection::Rts);
    model.CommissionClosed();

    view.lists[4] = 0;
    model.SelectionsChanged();
    EXPECT_EQ(model.Port().DirectionChosen(), LineDirection::Adapter);
    EXPECT_EQ(view.directionStatus, "");
    model.Shutdown();
}

TEST_F(MainModel, ATickRunsOnTheLineWithTheSelectionsOfItsStart)
{
    model.Start();
    model.TickNow();
    EXPECT_TRUE(calls.RunUntil([&] { return model.Schedule().tickCount >= 1; }));
    model.SetClicked();
    EXPECT_TRUE(model.SetPending());
    // The Set runs at a tick: the port is missing, so the box says it cannot be opened.
    model.TickNow();
    EXPECT_TRUE(calls.RunUntil([&] { return !view.boxes.empty(); }));
    EXPECT_EQ(view.boxes[0].substr(0, 7), "Error: ");
    model.Shutdown();
}

// The record of readings from the main window: each poll a row written on the line's thread
// (here the port cannot be opened, which is recorded too), Stop, a file refused in a box,
// and a disk that fills ending the record in words while the polls go on.
class MainModelRecord : public MainModel {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "main-record-XXXXXX").string();
        ASSERT_NE(nullptr, mkdtemp(pattern.data()));
        folder = pattern;
        view.chosenFile = folder + "/readings.csv";
    }
    void TearDown() override
    {
        model.Shutdown();
        if (mounted)
            umount(folder.c_str());
        std::filesystem::remove_all(folder);
    }
    std::size_t RowsOnDisk() const
    {
        std::string text, error;
        if (ReadWholeFile(view.chosenFile, text, error) != FileRead::Read)
            return 0;
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) - 1;
    }

    std::string folder;
    bool mounted = false;
};

TEST_F(MainModelRecord, EveryPollIsRecordedUntilStopped)
{
    const std::string path = std::exchange(view.chosenFile, "");
    model.RecordClicked();  // the file dialog cancelled
    EXPECT_FALSE(model.Recording());
    ASSERT_EQ(1u, view.offers.size());
    EXPECT_TRUE(std::regex_match(view.offers[0], std::regex(R"(readings \d{4}-\d\d-\d\d\.csv)")))
        << view.offers[0];

    view.chosenFile = path;
    model.Start();
    model.RecordClicked();
    ASSERT_TRUE(model.Recording());
    EXPECT_EQ(StopRecordButtonText, view.recordButton);
    EXPECT_EQ("Recording to " + view.chosenFile + ". \"Stop recording\" ends it.", view.recordWords);
    ASSERT_TRUE(calls.RunUntil([&] { return RowsOnDisk() >= 1; }));
    std::string text, error;
    ASSERT_EQ(FileRead::Read, ReadWholeFile(view.chosenFile, text, error));
    EXPECT_NE(std::string::npos, text.find(",/dev/ttyNONE9,247,9600,Even,,,,,port-unusable\r\n"))
        << text;

    model.RecordClicked();
    EXPECT_FALSE(model.Recording());
    EXPECT_EQ(RecordButtonText, view.recordButton);
    EXPECT_EQ("", view.recordWords);
    // The tick under way may still add its row; none of the two or more polls after it does.
    const std::size_t rows = RowsOnDisk();
    const auto until = std::chrono::steady_clock::now() + 2500ms;
    calls.RunUntil([&] { return std::chrono::steady_clock::now() >= until; });
    EXPECT_LE(RowsOnDisk(), rows + 1);
}

TEST_F(MainModelRecord, AFileThatIsNotARecordIsRefusedInABox)
{
    std::string error;
    ASSERT_TRUE(ReplaceFileDurably(view.chosenFile, "Notes\r\n", error)) << error;
    model.RecordClicked();
    EXPECT_FALSE(model.Recording());
    EXPECT_EQ(std::vector<std::string>{"Record of readings: " + view.chosenFile +
                                       " is not a record of readings: its first row is not "
                                       "the record's header. Choose another file."},
              view.boxes);
    EXPECT_EQ(RecordButtonText, view.recordButton);
}

TEST_F(MainModelRecord, AFullDiskEndsTheRecordInWordsAndThePollsGoOn)
{
    mounted = mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=8k") == 0;
    if (!mounted)
        GTEST_SKIP() << "mounting an 8 KiB tmpfs is not permitted: " << std::strerror(errno);
    // A record that fills the file system to its last byte.
    const std::string header =
        "time,port,address,baud,parity,profile,value 1,value 2,value 3,diagnosis\r\n";
    std::string error;
    ASSERT_TRUE(ReplaceFileDurably(
        view.chosenFile, header + std::string(8192 - header.size() - 2, 'x') + "\r\n", error))
        << error;
    model.Start();
    model.RecordClicked();
    ASSERT_TRUE(model.Recording()) << (view.boxes.empty() ? "" : view.boxes[0]);
    ASSERT_TRUE(calls.RunUntil([&] { return !model.Recording(); }));
    EXPECT_EQ(RecordButtonText, view.recordButton);
    EXPECT_EQ("Cannot write the record " + view.chosenFile +
                  ": No space left on device. Recording has stopped.",
              view.recordWords);
    EXPECT_EQ(1u, RowsOnDisk());  // the filler's row alone
    const uint8_t before = model.Schedule().tickCount;
    EXPECT_TRUE(calls.RunUntil([&] { return model.Schedule().tickCount != before; }));
    EXPECT_TRUE(view.exceptions.empty());
}

}  // namespace
