// The parameter change against a virtual sensor: the exact frames each outcome puts on the
// line, the boxes the technician sees, and what the "Current Parameters" group shows after.
#include "cycle_fixture.h"
#include "port_state.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// The details say why, in the words the window shows beneath "No sensor".
ShownMessage Failed(const char* caption, const char* why)
{
    return {"Failed.", caption, MessageIcon::Error, why};
}
constexpr const char* SilentAt10 = "No reply from address 10 at 9600 baud, Even parity.";
constexpr const char* SilentAt247 = "No reply from address 247 at 9600 baud, Even parity.";
constexpr const char* IllegalAddress = "The sensor answers with exception 2 (illegal data "
                                       "address): it does not use either known register map.";
ShownMessage NotWritten(const char* caption)
{
    return {"Parameter is not written.", caption, MessageIcon::Error, ""};
}

struct ChangeCase {
    const char* name;
    int sensorProfile;  // of the virtual sensor, at address 247, 9600 baud
    SensorFault fault;
    uint8_t profileBefore;  // the cycle's sensorProfile and presenceCount before Set
    uint8_t presenceBefore;
    int addressNew;
    int baudNewIndex;
    int parityNewIndex;
    std::vector<SensorRequest> requests;
    std::vector<RecordedPause> pauses;
    Strings updates;  // what the window was told
    std::vector<ShownMessage> messages;
    uint8_t profileAfter;  // after the tick's detector
    uint8_t presenceAfter;
};

void PrintTo(const ChangeCase& c, std::ostream* os)
{
    *os << c.name;
}

constexpr const char* StepCaptions[]{"Set address", "Set baudrate", "Set parity"};

// The tick's result told as the window was told: each step's change of a current setting or
// its box, then the closing box.
Strings UpdatesOf(const TickResult& result)
{
    constexpr const char* Selects[]{"SetAddressValue", "SelectBaudrateIndex", "SelectParityIndex"};
    Strings told;
    for (const ParameterStepResult& step : result.steps) {
        const int setting = static_cast<int>(step.setting);
        const std::optional<int>& value = setting == 0 ? result.address
            : setting == 1                              ? result.baudIndex
                                                        : result.parityIndex;
        told.push_back(step.verified ? std::string(Selects[setting]) + "(" +
                                           std::to_string(value.value_or(-1)) + ")"
                                     : std::string("ShowMessage(") + StepCaptions[setting] + ")");
    }
    if (result.updated)
        told.push_back("ShowMessage(" + result.updated->caption + ")");
    return told;
}

std::vector<ShownMessage> BoxesOf(const TickResult& result)
{
    std::vector<ShownMessage> boxes;
    for (const ParameterStepResult& step : result.steps)
        if (!step.verified)
            boxes.push_back({step.failure, StepCaptions[static_cast<int>(step.setting)],
                             MessageIcon::Error, step.why});
    if (result.updated)
        boxes.push_back({result.updated->text, result.updated->caption, result.updated->icon,
                         result.updated->details});
    return boxes;
}

class ParameterChangeTest : public CycleFixture, public testing::TestWithParam<ChangeCase> { };

TEST_P(ParameterChangeTest, WritesVerifiesAndReports)
{
    const ChangeCase& c = GetParam();
    SensorOptions options;
    options.profile = c.sensorProfile;
    options.fault = c.fault;
    StartSensor(options);
    cycle.schedule.sensorProfile = c.profileBefore;
    cycle.schedule.presenceCount = c.presenceBefore;
    window.addressNew = c.addressNew;
    window.baudNewIndex = c.baudNewIndex;
    window.parityNewIndex = c.parityNewIndex;

    SetTick();

    EXPECT_EQ(c.requests, Requests());
    EXPECT_EQ(c.pauses, pauses);
    EXPECT_EQ(c.updates, window.Changes());
    EXPECT_EQ(c.messages, window.messages);
    // The tick's result says the same, as a value a program reads without a window.
    EXPECT_TRUE(result.setRan);
    EXPECT_FALSE(result.polled);
    EXPECT_EQ(c.updates, UpdatesOf(result));
    EXPECT_EQ(c.messages, BoxesOf(result));
    EXPECT_EQ(c.profileAfter, cycle.schedule.sensorProfile);
    EXPECT_EQ(c.presenceAfter, cycle.schedule.presenceCount);
    EXPECT_EQ(0, cycle.schedule.commandFlags & CycleSchedule::SetRequested);
    EXPECT_FALSE(cycle.line.port.IsOpen());
}

// One case a paragraph; the formatter would put every field on a line of its own.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Outcomes, ParameterChangeTest,
    testing::Values(
        ChangeCase{"nothing differs: no traffic, still a success", 1, SensorFault::None, 0, 0,
                   247, 3, 1, {}, {}, {"ShowMessage(Parameters updated)"}, {SuccessMessage}, 1, 0},
        ChangeCase{"profile 1 address: broadcast write, read back at the new address", 1,
                   SensorFault::None, 0, 0, 10, 3, 1,
                   {WriteOne(0, 0, 10), ReadHolding(10, 0)}, PausesAfter({1}),
                   {"SetAddressValue(10)", "ShowMessage(Parameters updated)"}, {SuccessMessage},
                   1, 0},
        ChangeCase{"profile 2 address after a good poll: addressed write and read back", 2,
                   SensorFault::None, 2, 5, 10, 3, 1,
                   {WriteOne(247, 512, 10), ReadHolding(247, 512)}, PausesAfter({1}),
                   {"SetAddressValue(10)", "ShowMessage(Parameters updated)"}, {SuccessMessage},
                   2, 5},
        // Parity goes to the sensor as its list index (Odd = 2), not the driver's code (1).
        ChangeCase{"profile 1 baud rate then parity, one success", 1, SensorFault::None, 1, 5,
                   247, 4, 2,
                   {WriteOne(0, 1, 4), ReadHolding(247, 1), WriteOne(0, 2, 2),
                    ReadHolding(247, 2)},
                   PausesAfter({1, 3}),
                   {"SelectBaudrateIndex(4)", "SelectParityIndex(2)",
                    "ShowMessage(Parameters updated)"},
                   {SuccessMessage}, 1, 5},
        ChangeCase{"read-back differs after a good poll: stops, a failed tick", 1,
                   SensorFault::ReadbackDiffers, 1, 5, 247, 4, 1,
                   {WriteOne(0, 1, 4), ReadHolding(247, 1)}, PausesAfter({1}),
                   {"ShowMessage(Set baudrate)"}, {NotWritten("Set baudrate")}, 1, 4},
        // The profile 1 attempt moved the talk address, so the profile 2 retry goes to 10.
        ChangeCase{"profile 2 sensor before a good poll, new address: both attempts fail", 2,
                   SensorFault::None, 0, 0, 10, 3, 1,
                   {WriteOne(0, 0, 10), ReadHolding(10, 0), WriteOne(10, 512, 10)},
                   PausesAfter({1, 3}), {"ShowMessage(Set address)", "ShowMessage(Set address)"},
                   {Failed("Set address", SilentAt10), Failed("Set address", SilentAt10)}, 1, 0},
        ChangeCase{"profile 2 sensor before a good poll, new baud rate: falls back and succeeds",
                   2, SensorFault::None, 0, 0, 247, 4, 1,
                   {WriteOne(0, 1, 4), ReadHolding(247, 1), WriteOne(247, 513, 4),
                    ReadHolding(247, 513)},
                   PausesAfter({1, 3}),
                   {"ShowMessage(Set baudrate)", "SelectBaudrateIndex(4)",
                    "ShowMessage(Parameters updated)"},
                   {Failed("Set baudrate", IllegalAddress), SuccessMessage}, 2, 0},
        // Profile 2 keeps talking to the old address for the rest of the change.
        ChangeCase{"profile 2 address and baud rate: both at the old address", 2,
                   SensorFault::None, 2, 5, 10, 4, 1,
                   {WriteOne(247, 512, 10), ReadHolding(247, 512), WriteOne(247, 513, 4),
                    ReadHolding(247, 513)},
                   PausesAfter({1, 3}),
                   {"SetAddressValue(10)", "SelectBaudrateIndex(4)",
                    "ShowMessage(Parameters updated)"},
                   {SuccessMessage}, 2, 5},
        // Each setting has its own register in profile 2's map: 512, 513 and 515, not 514.
        ChangeCase{"profile 2 address, baud rate and parity: each in its own register", 2,
                   SensorFault::None, 2, 5, 10, 4, 2,
                   {WriteOne(247, 512, 10), ReadHolding(247, 512), WriteOne(247, 513, 4),
                    ReadHolding(247, 513), WriteOne(247, 515, 2), ReadHolding(247, 515)},
                   PausesAfter({1, 3, 5}),
                   {"SetAddressValue(10)", "SelectBaudrateIndex(4)", "SelectParityIndex(2)",
                    "ShowMessage(Parameters updated)"},
                   {SuccessMessage}, 2, 5},
        ChangeCase{"silent profile 2 after a good poll: stops at the first step", 2,
                   SensorFault::Silent, 2, 5, 10, 4, 1, {WriteOne(247, 512, 10)},
                   PausesAfter({1}), {"ShowMessage(Set address)"}, {Failed("Set address", SilentAt247)}, 2,
                   4}),
    [](const testing::TestParamInfo<ChangeCase>& info) {
        return "case" + std::to_string(info.index);
    });
// clang-format on

// The new settings are what the following polls use: slave 10 at 19200 baud, which a
// restarted sensor answers and no other setting would reach.
TEST_F(CycleTest, PollsAfterAChangeUseTheNewSettings)
{
    SensorOptions options;
    options.profile = 2;
    StartSensor(options);
    cycle.schedule.sensorProfile = 2;
    cycle.schedule.presenceCount = 5;
    window.addressNew = 10;
    window.baudNewIndex = 4;
    SetTick();
    ASSERT_EQ(std::vector<ShownMessage>{SuccessMessage}, window.messages);
    EXPECT_EQ(10, window.address);
    EXPECT_EQ(4, window.baudIndex);

    sensor->Restart();
    ASSERT_EQ(10, sensor->Address());
    ASSERT_EQ(19200u, sensor->Baud());
    sensor->ClearRequests();
    PollTick();
    EXPECT_EQ(std::vector<SensorRequest>{ReadInput(10, 0, 4)}, Requests());
    EXPECT_EQ(MeasurementGreen, window.measurements.at(0).colour);
}

struct PortErrorCase {
    const char* name;
    std::string portName;  // empty: the sensor's own port
    bool heldElsewhere;
    int baudIndex;
    const char* detailsHint;
    bool console = false;  // the kernel writes its console to the sensor's port
};

void PrintTo(const PortErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

class PortErrorTest : public CycleFixture, public testing::TestWithParam<PortErrorCase> { };

// The box names the path between double quotes and says why in its details; nothing is
// written, the request ends, and the next due poll shows "No sensor".
TEST_P(PortErrorTest, ShowsTheErrorBoxOnceAndWritesNothing)
{
    const PortErrorCase& c = GetParam();
    StartSensor({});
    if (!c.portName.empty())
        window.portName = c.portName;
    SerialPort other;
    if (c.heldElsewhere) {
        ASSERT_TRUE(other.Open(window.portName.c_str()));
    }
    window.baudIndex = c.baudIndex;
    window.addressNew = 10;
    const std::string consoleList =
        testing::TempDir() + "tarnwell-console-" + std::to_string(getpid());
    if (c.console) {
        std::ofstream(consoleList) << "tty0 " << sensor->DevicePath().substr(5) << "\n";
        cycle.line.port.Serial().Platform().consoleList = consoleList;
    }

    SetTick();

    ASSERT_EQ(1u, window.messages.size());
    const ShownMessage& shown = window.messages[0];
    EXPECT_EQ("Can not open serial port \"" + PortPath(window.portName) + "\"", shown.text);
    EXPECT_EQ("Error", shown.caption);
    EXPECT_EQ(MessageIcon::Error, shown.icon);
    EXPECT_NE(std::string::npos, shown.details.find(c.detailsHint)) << shown.details;
    EXPECT_EQ(0, cycle.schedule.commandFlags);
    EXPECT_EQ(0, cycle.schedule.sensorProfile);
    EXPECT_FALSE(cycle.line.port.IsOpen());
    EXPECT_EQ(247, window.address);

    PollTick();
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ((ShownMeasurement{"No sensor", MeasurementRed}), window.measurements.at(0));
    std::remove(consoleList.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Ports, PortErrorTest,
    testing::Values(
        PortErrorCase{"missing", "ttyTwMissing", false, 3, "No such file or directory"},
        PortErrorCase{"path over 19 characters", "/dev/ttyTarnwellTooLong", false, 3,
                      "longer than 19 characters"},
        PortErrorCase{"held by another program", "", true, 3, "Another program holds the port"},
        PortErrorCase{"not a serial port", "null", false, 3, "not a serial port"},
        PortErrorCase{"no baud rate selected", "", false, -1, "No baud rate or parity"},
        PortErrorCase{"the system console", "", false, 3, "is the system console", true}),
    [](const testing::TestParamInfo<PortErrorCase>& info) {
        return "case" + std::to_string(info.index);
    });

struct NewSelectionCase {
    int baudNewIndex;
    int parityNewIndex;
    const char* caption;
};

void PrintTo(const NewSelectionCase& c, std::ostream* os)
{
    *os << "new baud " << c.baudNewIndex << " new parity " << c.parityNewIndex;
}

class NewSelectionTest : public CycleFixture, public testing::TestWithParam<NewSelectionCase> { };

// A value outside its list would be written into the sensor and then become the current
// setting no line can use: the change refuses before anything goes out, the address too.
TEST_P(NewSelectionTest, RefusesTheChangeBeforeAnyTraffic)
{
    StartSensor({});
    window.addressNew = 10;
    window.baudNewIndex = GetParam().baudNewIndex;
    window.parityNewIndex = GetParam().parityNewIndex;
    SetTick();

    ASSERT_EQ(1u, window.messages.size());
    EXPECT_EQ("Failed.", window.messages[0].text);
    EXPECT_EQ(GetParam().caption, window.messages[0].caption);
    EXPECT_FALSE(window.messages[0].details.empty());
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(247, window.address);
    EXPECT_EQ(0, cycle.schedule.commandFlags);
}

INSTANTIATE_TEST_SUITE_P(OutOfList, NewSelectionTest,
                         testing::Values(NewSelectionCase{-1, 1, "Set baudrate"},
                                         NewSelectionCase{6, 1, "Set baudrate"},
                                         NewSelectionCase{3, 3, "Set parity"},
                                         NewSelectionCase{3, -1, "Set parity"}));

}  // namespace

namespace {

// Notes when a function 16 frame has been handed to the port.
class WriteTap : public LineTap {
public:
    void Frame(FrameDirection direction, const uint8_t* bytes, int count) override
    {
        if (direction == FrameDirection::Sent && count > 1 && bytes[1] == 16)
            written = std::chrono::steady_clock::now();
    }
    std::chrono::steady_clock::time_point written{};
};

}  // namespace

// A broadcast's write returns before its frame is through on a wire: on Windows once the
// driver has it, on a pseudo-terminal at once. The sensor can store only what it has heard,
// so the pause before the read-back runs from the frame's end on the wire: 11 bytes at
// 1200 baud 8E1 take 100.8 ms.
TEST(PauseAfterWrite, RunsFromTheFramesEndOnTheWire)
{
    VirtualSensor sensor({.baud = 1200});
    ASSERT_TRUE(sensor.Start());
    RecordingWindow window;
    window.portName = sensor.DevicePath();
    window.baudIndex = window.baudNewIndex = 0;
    window.addressNew = 10;
    std::chrono::steady_clock::time_point paused{};
    TickCycle cycle([&paused](unsigned) { paused = std::chrono::steady_clock::now(); });
    WriteTap tap;
    cycle.line.master.SetTap(&tap);
    cycle.schedule.RequestSet();
    TickWith(cycle, window);
    ASSERT_NE(tap.written, std::chrono::steady_clock::time_point{});
    EXPECT_GE(paused - tap.written, std::chrono::milliseconds(90));
    EXPECT_EQ(sensor.Requests().at(0), WriteOne(0, 0, 10));
}
