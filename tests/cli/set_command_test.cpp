// tarnwell-cli set against a virtual sensor: its lines, exit status and the settings the
// sensor holds after a power cycle, its JSON, and its frames compared with those of the
// window's own cycle making the same change.
#include "cli_fixture.h"

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// The closing line of every change that goes through, and the "message" of the final JSON object;
// a case where nothing differs prints "Nothing to change." instead and never this line.
constexpr const char* Success = "Success. Please power off and power on the sensor.";

// The three settings a sensor works with, with parity as the sensor stores it: the cases pair none
// with 0, even with 1 and odd with 2. The defaulted == lets EXPECT_EQ compare all three at once.
struct Held {
    uint8_t address;
    unsigned baud;
    uint8_t parity;
    bool operator==(const Held&) const = default;
};

// Address and parity are uint8_t, which a stream would print as characters, so both are widened to
// int; for example {10, 19200, 1} prints as "10 19200 parity 1".
void PrintTo(const Held& h, std::ostream* os)
{
    *os << int(h.address) << ' ' << h.baud << " parity " << int(h.parity);
}

// One run of set: the sensor it starts, the arguments, the exact lines and exit status expected,
// and the settings the sensor holds once restarted.
struct SetCase {
    const char* name;
    SensorOptions sensor;
    std::vector<std::string> arguments;  // after the port
    Outcome outcome;
    Held after;  // what the sensor works with after a power cycle; a sensor that answers
                 // wrongly or not at all still stores what it was sent
};

void PrintTo(const SetCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each case gets a fresh virtual sensor from CliFixture, so no settings carry over from one case
// to the next.
class SetTest : public CliFixture, public testing::TestWithParam<SetCase> { };

TEST_P(SetTest, ReportsEachStepAndVerifiesIt)
{
    const SetCase& c = GetParam();
    // The port StartSensor returns is not needed here, because Arguments builds the command line
    // around the sensor just started.
    StartSensor(c.sensor);

    const CliRun run = RunCli(Arguments("set", c.arguments));

    ExpectOutcome(c.outcome, run);
    // The settings are read only after a power cycle, because a change takes effect only then. The
    // read-back-differs case shows why: it exits with 4, yet the sensor comes back at address 10.
    // ASSERT stops the test if the restart fails, since there would be no settings to compare.
    ASSERT_TRUE(sensor->Restart());
    EXPECT_EQ(c.after, (Held{sensor->Address(), sensor->Baud(), sensor->Parity()}));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Changes, SetTest,
    testing::Values(
        SetCase{"profile 1 address", {}, {"--new-address", "10"}, 0,
                {"address 247 -> 10: written, read back 10", Success}, {}, {10, 9600, 1}},
        SetCase{"profile 2 address and baud rate", {.profile = 2},
                {"--new-address", "10", "--new-baud", "19200"}, 0,
                {"address 247 -> 10: written, read back 10",
                 "baud 9600 -> 19200: written, read back 19200", Success}, {}, {10, 19200, 1}},
        SetCase{"all three from given present settings",
                {.address = 17, .baud = 19200, .parity = 2},
                {"--address", "17", "--baud", "19200", "--parity", "odd", "--new-address", "18",
                 "--new-baud", "38400", "--new-parity", "N"}, 0,
                {"address 17 -> 18: written, read back 18",
                 "baud 19200 -> 38400: written, read back 38400",
                 "parity odd -> none: written, read back none", Success}, {}, {18, 38400, 0}},
        SetCase{"nothing to change", {}, {"--new-address", "247", "--new-parity", "E"}, 0,
                {"Nothing to change."}, {}, {247, 9600, 1}},
        SetCase{"read-back differs after a good poll: no retry",
                {.profile = 2, .fault = SensorFault::ReadbackDiffers}, {"--new-address", "10"}, 4,
                {"address 247 -> 10: Parameter is not written."}, {}, {10, 9600, 1}},
        SetCase{"silent: profile 1, then the profile 2 retry", {.fault = SensorFault::Silent},
                {"--new-address", "10", "--force"}, 4,
                {"address 247 -> 10: Failed.", "address 247 -> 10: Failed."}, {"No sensor"},
                {10, 9600, 1}},
        // A broadcast would move the sensor at 1, and every other profile 1 device on the line.
        SetCase{"no sensor at the address: nothing written", {.address = 1},
                {"--new-address", "5"}, 3, {},
                {"No sensor answered at address 247, 9600 baud, Even parity; nothing was "
                 "written."}, {1, 9600, 1}},
        SetCase{"no sensor at the settings given: nothing written", {.baud = 19200},
                {"--address", "5", "--baud", "2400", "--parity", "n", "--new-baud", "9600"}, 3,
                {}, {"No sensor answered at address 5, 2400 baud, None parity; nothing was "
                     "written."}, {247, 19200, 1}},
        // The window's path: the sensor at 1 takes the broadcast, then answers at 5.
        SetCase{"forced with no sensor answering: the broadcast goes out", {.address = 1},
                {"--new-address", "5", "--force"}, 0,
                {"address 247 -> 5: written, read back 5", Success}, {"No sensor"},
                {5, 9600, 1}},
        SetCase{"profile 1 through an adapter that echoes, broadcasts included",
                {.wirePaced = true, .echo = true}, {"--new-address", "10", "--new-parity", "O"}, 0,
                {"address 247 -> 10: written, read back 10",
                 "parity even -> odd: written, read back odd", Success}, {}, {10, 9600, 2}},
        SetCase{"profile 2 through an adapter that echoes", {.profile = 2, .wirePaced = true,
                .echo = true}, {"--new-address", "10", "--new-baud", "19200"}, 0,
                {"address 247 -> 10: written, read back 10",
                 "baud 9600 -> 19200: written, read back 19200", Success}, {}, {10, 19200, 1}},
        // Decimal whatever the zeros: 037 is not octal 31, 012 not octal 10.
        SetCase{"leading zeros", {.address = 37},
                {"--address", "037", "--baud", "09600", "--new-address", "012"}, 0,
                {"address 37 -> 12: written, read back 12", Success}, {}, {12, 9600, 1}}),
    CaseName<SetCase>);
// clang-format on

class SetJsonTest : public CliFixture, public testing::Test { };

// On a profile 2 sensor, changing the address and parity prints one object per step in that order,
// then a summary with the settings now in force. Each step names the register it wrote: 512 for
// the address and 515 for the parity. The parity's "value" of 2 uses the same numbering as Held.
TEST_F(SetJsonTest, PrintsAnObjectPerStepAndOneAtTheEnd)
{
    const std::string port = StartSensor({.profile = 2});
    const CliRun run =
        RunCli(Arguments("set", {"--new-address", "10", "--new-parity", "odd", "--json"}));

    EXPECT_EQ(0, run.exitCode);
    const Lines lines = run.OutLines();
    ASSERT_EQ(3u, lines.size()) << run.out;
    EXPECT_EQ((json{{"port", port},
                    {"setting", "address"},
                    {"from", 247},
                    {"to", 10},
                    {"profile", 2},
                    {"value", 10},
                    {"verified", true},
                    {"readBack", 10},
                    {"register", 512}}),
              json::parse(lines[0]));
    EXPECT_EQ((json{{"port", port},
                    {"setting", "parity"},
                    {"from", "even"},
                    {"to", "odd"},
                    {"profile", 2},
                    {"value", 2},
                    {"verified", true},
                    {"readBack", 2},
                    {"register", 515}}),
              json::parse(lines[1]));
    EXPECT_EQ((json{{"port", port},
                    {"changed", true},
                    {"verified", true},
                    {"address", 10},
                    {"baud", 9600},
                    {"parity", "odd"},
                    {"message", Success}}),
              json::parse(lines[2]));
}

// A step whose read-back disagrees leaves verified false and gives the same text as both message
// and error; the run then exits with 4.
TEST_F(SetJsonTest, AnUnverifiedStepCarriesWhatWasReadBack)
{
    const std::string port = StartSensor({.profile = 2, .fault = SensorFault::ReadbackDiffers});
    const CliRun run = RunCli(Arguments("set", {"--new-address", "10", "--json"}));

    EXPECT_EQ(4, run.exitCode);
    const Lines lines = run.OutLines();
    ASSERT_EQ(2u, lines.size()) << run.out;
    const json step = json::parse(lines[0]);
    EXPECT_EQ(false, step["verified"]);
    EXPECT_EQ("Parameter is not written.", step["message"]);
    EXPECT_EQ("Parameter is not written.", step["error"]);
    ASSERT_TRUE(step["readBack"].is_number());
    // Only the low byte of the read-back is compared with the address asked for.
    EXPECT_NE(10, step["readBack"].get<int>() & 0xFF);
    // The summary still reports changed, because a write went out. It reports the old settings
    // 247, 9600 and even, because the new one was not confirmed.
    EXPECT_EQ((json{{"port", port},
                    {"changed", true},
                    {"verified", false},
                    {"address", 247},
                    {"baud", 9600},
                    {"parity", "even"},
                    {"error", "Not every setting was verified."}}),
              json::parse(lines[1]));
}

// Without --force, a sensor that never answers gets nothing written. The output is a single object
// with changed false, in contrast with the forced silent SetTest case, which does write.
TEST_F(SetJsonTest, NoSensorEndsInOneObjectWithTheError)
{
    const std::string port = StartSensor({.fault = SensorFault::Silent});
    const CliRun run = RunCli(Arguments("set", {"--new-address", "10", "--json"}));

    EXPECT_EQ(3, run.exitCode);
    const Lines lines = run.OutLines();
    ASSERT_EQ(1u, lines.size()) << run.out;
    EXPECT_EQ((json{{"port", port},
                    {"changed", false},
                    {"verified", false},
                    {"address", 247},
                    {"baud", 9600},
                    {"parity", "even"},
                    {"error",
                     "No sensor answered at address 247, 9600 baud, Even parity; "
                     "nothing was written."}}),
              json::parse(lines[0]));
    // This reads the running sensor without a restart, so it checks that nothing reached it at
    // all.
    EXPECT_EQ(247, sensor->Address());
}

// The window's side of the same change, given as its fields: the new address plus indexes into its
// baud and parity lists. The cases pair baud index 3 with 9600 and 4 with 19200, and parity 0, 1
// and 2 with none, even and odd. An unchanged setting keeps its present value, as in 247, 3, 0 for
// a parity change only.
struct SameChangeCase {
    const char* name;
    SensorOptions sensor;
    int addressNew;
    int baudNewIndex;
    int parityNewIndex;
    std::vector<std::string> arguments;  // the same change on the command line
};

void PrintTo(const SameChangeCase& c, std::ostream* os)
{
    *os << c.name;
}

// Both fixtures have their own sensor and StartSensor, so every use below names its fixture.
class SameFramesTest : public CliFixture,
                       public CycleFixture,
                       public testing::TestWithParam<SameChangeCase> { };

// The window's side: the technician waits for a reading (or for the second "No sensor")
// and presses Set, on a second sensor just like the program's.
TEST_P(SameFramesTest, TheProgramPutsTheWindowsFramesOnTheLine)
{
    const SameChangeCase& c = GetParam();
    CliFixture::StartSensor(c.sensor);
    const CliRun run = RunCli(Arguments("set", c.arguments));
    // With an exit code of -1 the test stops here, so no frames are compared.
    ASSERT_NE(-1, run.exitCode) << run.err;
    // The program's frames are taken before the window's sensor starts, so the two records stay
    // apart.
    const std::vector<SensorRequest> program = CliFixture::sensor->Requests();

    // The second sensor gets the same options, so both sides start from the same state and see the
    // same faults.
    CycleFixture::StartSensor(c.sensor);
    window.addressNew = c.addressNew;
    window.baudNewIndex = c.baudNewIndex;
    window.parityNewIndex = c.parityNewIndex;
    // A red measurement means the poll found no reading; this happens on a profile 2 sensor's
    // first poll and on both polls of a silent sensor. The extra poll lets the window reach the
    // same point the program does before Set.
    PollTick();
    if (window.measurements.back().colour == MeasurementRed)
        PollTick();
    SetTick();

    // The two records must match request for request, in order, not merely end in the same
    // settings.
    EXPECT_EQ(Requests(), program);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Changes, SameFramesTest,
    testing::Values(
        SameChangeCase{"profile 1, all three", {}, 10, 4, 2,
                       {"--new-address", "10", "--new-baud", "19200", "--new-parity", "odd"}},
        SameChangeCase{"profile 2, address and baud rate", {.profile = 2}, 10, 4, 1,
                       {"--new-address", "10", "--new-baud", "19200"}},
        SameChangeCase{"silent, with the profile 2 retry", {.fault = SensorFault::Silent}, 10, 3, 1,
                       {"--new-address", "10", "--force"}},
        SameChangeCase{"profile 1 read-back differs", {.fault = SensorFault::ReadbackDiffers},
                       247, 3, 0,
                       {"--new-parity", "none"}}),
    CaseName<SameChangeCase>);
// clang-format on

}  // namespace
