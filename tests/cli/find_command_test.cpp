// tarnwell-cli find against a virtual sensor: the devices it lists and how, and the progress
// bar it draws only on a terminal.
#include "cli_fixture.h"
#include "pty_pair.h"

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

struct FindCase {
    const char* name;
    SensorOptions sensor;
    std::vector<std::string> arguments;  // after the port
    Outcome outcome;
};

void PrintTo(const FindCase& c, std::ostream* os)
{
    *os << c.name;
}

class FindTest : public CliFixture, public testing::TestWithParam<FindCase> { };

TEST_P(FindTest, ListsWhatAnswersAndExits)
{
    const FindCase& c = GetParam();
    StartSensor(c.sensor);
    ExpectOutcome(c.outcome, RunCli(Arguments("find", c.arguments)));
}

// A pseudo-terminal keeps no parity, so the sensor is found at the first parity tried for its
// baud rate and address: Even.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Sensors, FindTest,
    testing::Values(
        FindCase{"profile 1 at the start values", {}, {}, {0,
                 {"Address 247, 9600 baud, Even parity, profile 1: 21.500 1.000 -2.000"}, {}}},
        FindCase{"profile 2 at address 1 and 19200 baud",
                 {.profile = 2, .address = 1, .baud = 19200, .values = {1.25, 0, 655.35}},
                 {"--wait", "20"}, {0,
                 {"Address 1, 19200 baud, Even parity, profile 2: 1.25 0.00 655.35"}, {}}},
        FindCase{"narrowed to where the sensor is",
                 {.profile = 2, .address = 1, .baud = 19200, .values = {1.25, 0, 655.35}},
                 {"--wait", "20", "--address", "1-20", "--baud", "19200,38400", "--parity", "e"},
                 {0, {"Address 1, 19200 baud, Even parity, profile 2: 1.25 0.00 655.35"}, {}}},
        // A line that takes each byte's time, the sensor answering 48 ms after the request's
        // end: found with the default answer time as the profile it is, with its values.
        FindCase{"a wire at 1200 baud",
                 {.address = 1, .baud = 1200, .parity = 0, .replyDelayMs = 48, .wirePaced = true},
                 {"--baud", "1200", "--parity", "none", "--address", "1"},
                 {0, {"Address 1, 1200 baud, None parity, profile 1: 21.500 1.000 -2.000"}, {}}},
        // One reply and then silence: the confirming probe hears nothing, so nothing is
        // listed and the search goes on to its end.
        FindCase{"a device that answers once", {.fault = SensorFault::AnswersOnce},
                 {"--wait", "20", "--address", "247,1", "--baud", "9600", "--parity", "e"},
                 {3, {}, {"No sensor answered. Tried addresses 1 and 247 at 9600 baud with Even "
                          "parity, reading input registers 100 and then 0, each allowed 20 ms to "
                          "answer. Check the wiring and the sensor's power supply, try the A and "
                          "B wires swapped, or allow a longer answer time."}}},
        // Its own request handed back is no second device at the address.
        FindCase{"through an adapter that echoes",
                 {.address = 30, .wirePaced = true, .echo = true},
                 {"--address", "25-35", "--baud", "9600", "--parity", "e"},
                 {0, {"Address 30, 9600 baud, Even parity, profile 1: 21.500 1.000 -2.000"}, {}}},
        FindCase{"narrowed to where the sensor is not", {},
                 {"--wait", "020", "--address", "3,1-2", "--baud=9600", "--parity", "E,e"},
                 {3, {}, {"No sensor answered. Tried addresses 1 to 3 at 9600 baud with Even "
                          "parity, reading input registers 100 and then 0, each allowed 20 ms to "
                          "answer. Check the wiring and the sensor's power supply, try the A and "
                          "B wires swapped, or allow a longer answer time."}}}),
    CaseName<FindCase>);
// clang-format on

TEST_F(FindTest, JsonGivesTheSettingsAsNumbersAndWords)
{
    const std::string port =
        StartSensor({.profile = 2, .address = 1, .baud = 19200, .values = {1.25, 0, 655.35}});
    const CliRun run = RunCli(Arguments("find", {"--wait", "20", "--json"}));

    EXPECT_EQ(0, run.exitCode);
    const Lines lines = run.OutLines();
    ASSERT_EQ(1u, lines.size()) << run.out;
    const json device = json::parse(lines[0]);
    EXPECT_EQ(1, device["address"]);
    EXPECT_EQ(19200, device["baud"]);
    EXPECT_EQ("even", device["parity"]);
    EXPECT_EQ(2, device["profile"]);
    EXPECT_EQ(false, device["several"]);
    EXPECT_EQ(port, device["port"]);
    // As read gives them.
    EXPECT_EQ((json{1.25, 0.0, 655.35}), device["values"]);
    EXPECT_EQ((json{125, 0, 65535, 0}), device["registers"]);
}

// The bar goes to standard error only while that is a terminal; the device still goes to
// standard output, and the bar is gone from the line at the end.
TEST_F(FindTest, DrawsAProgressBarWithTheTimeLeftOnATerminal)
{
    StartSensor({.address = 1, .baud = 1200});
    PtyPair terminal;
    ASSERT_TRUE(terminal.Ok());

    CliProcess find(Arguments("find", {"--wait", "20"}), terminal.Slave());
    ASSERT_TRUE(find.Started());
    const CliRun run = find.Finish(std::chrono::seconds(60));
    const Bytes drawn = terminal.ReadFromSlave(1 << 16, std::chrono::milliseconds(200));
    const std::string screen(drawn.begin(), drawn.end());

    EXPECT_EQ(0, run.exitCode);
    EXPECT_EQ(Lines{"Address 1, 1200 baud, Even parity, profile 1: 21.500 1.000 -2.000"},
              run.OutLines());
    EXPECT_NE(std::string::npos, screen.find(" left")) << screen;
    EXPECT_NE(std::string::npos, screen.find("\r[")) << screen;
    EXPECT_TRUE(screen.ends_with("\r\033[K")) << screen;
}

}  // namespace
