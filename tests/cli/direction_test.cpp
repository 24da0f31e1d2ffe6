// --direction on every command that uses a port: a pseudo-terminal has no RTS line, so
// asking for RTS must say so in plain words and still reach the sensor; the adapter's own
// direction is told only with --verbose; and a name the program does not know is a usage
// error.
#include "cli_fixture.h"

#include <signal.h>

#include <algorithm>
#include <chrono>

namespace {

using namespace std::chrono_literals;

constexpr const char* NoRts =
    "Direction: RTS was asked for, but this port has no RTS line this program can set; the "
    "requests go out without it.";
constexpr const char* ByTheAdapter = "Direction: automatic, by the adapter.";

struct DirectionCase {
    const char* name;
    std::string command;
    std::vector<std::string> arguments;
    const char* told;  // nullptr for nothing told
};

void PrintTo(const DirectionCase& c, std::ostream* os)
{
    *os << c.name;
}

long Occurrences(const Lines& lines, const std::string& line)
{
    return std::count(lines.begin(), lines.end(), line);
}

class DirectionTest : public CliFixture, public testing::TestWithParam<DirectionCase> { };

TEST_P(DirectionTest, RtsWithoutAnRtsLineIsToldOnceAndTheSensorStillAnswers)
{
    const DirectionCase& c = GetParam();
    StartSensor({});
    const CliRun run = RunCli(Arguments(c.command, c.arguments));
    EXPECT_EQ(0, run.exitCode) << run.err;
    const Lines err = run.ErrLines();
    for (const char* words : {NoRts, ByTheAdapter})
        EXPECT_EQ(c.told != nullptr && std::string(c.told) == words ? 1 : 0,
                  Occurrences(err, words))
            << words << "\n" << run.err;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Commands, DirectionTest,
    testing::Values(
        DirectionCase{"read with rts", "read", {"--direction", "rts"}, NoRts},
        DirectionCase{"read with RTS in capitals", "read", {"--direction", "RTS"}, NoRts},
        DirectionCase{"read by the adapter, quiet", "read", {"--direction", "adapter"}, nullptr},
        DirectionCase{"read by the adapter, verbose", "read", {"-v"}, ByTheAdapter},
        DirectionCase{"set with rts", "set", {"--direction", "rts", "--new-address", "17"}, NoRts},
        DirectionCase{"set by the adapter, verbose", "set", {"-v", "--new-address", "17"},
                      ByTheAdapter},
        DirectionCase{"find with rts", "find",
                      {"--direction", "rts", "--baud", "9600", "--parity", "even", "--address",
                       "240-247"}, NoRts},
        DirectionCase{"find by the adapter, quiet", "find",
                      {"--baud", "9600", "--parity", "even", "--address", "247"}, nullptr}),
    CaseName<DirectionCase>);
// clang-format on

class DirectionRunTest : public CliFixture, public testing::Test { };

// A watch opens the port for every poll, and commissioning for every sensor: the words come
// once, before the first frame, not with each open.
TEST_F(DirectionRunTest, LongRunsTellItOnceBeforeTheirFirstFrame)
{
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        const char* awaited;  // on standard output, after several opens
    } const cases[] = {
        {"read --watch", {"read", "--watch", "--interval", "0.2"}, "profile 1"},
        {"commission", {"commission", "--first-address", "5"},
         "Please power off and power on the sensor."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartSensor({});
        std::vector<std::string> arguments = Arguments(c.arguments.front(), {});
        arguments.insert(arguments.end(), c.arguments.begin() + 1, c.arguments.end());
        arguments.insert(arguments.end(), {"--direction", "rts"});
        CliProcess process(arguments);
        ASSERT_TRUE(process.Started());
        const int opens = c.arguments.front() == "read" ? 3 : 1;
        for (int i = 0; i < opens; ++i) {
            ASSERT_TRUE(process.AwaitOut(c.awaited, 10s));
        }
        process.Signal(SIGINT);
        const CliRun run = process.Finish(10s);
        const Lines err = run.ErrLines();
        ASSERT_FALSE(err.empty());
        EXPECT_EQ(NoRts, err.front());
        EXPECT_EQ(1, Occurrences(err, NoRts)) << run.err;
    }
}

TEST_F(DirectionRunTest, AnUnknownDirectionIsAUsageErrorBeforeThePortIsTouched)
{
    StartSensor({});
    for (const char* name : {"auto", "", "rts485"}) {
        const CliRun run = RunCli(Arguments("read", {"--direction", name}));
        EXPECT_EQ(1, run.exitCode) << name;
        EXPECT_TRUE(sensor->Requests().empty()) << name;
    }
}

}  // namespace
