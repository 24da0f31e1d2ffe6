// One shape for the JSON of every command, so a script parses them alike: each object names
// its port, and a run that fails says why in an error field of its last object.
#include "cli_fixture.h"

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

struct ShapeCase {
    const char* name;
    SensorOptions sensor;
    std::vector<std::string> arguments;  // the command, then what follows the port
    int exitCode;
};

void PrintTo(const ShapeCase& c, std::ostream* os)
{
    *os << c.name;
}

class JsonShapeTest : public CliFixture, public testing::TestWithParam<ShapeCase> { };

TEST_P(JsonShapeTest, EveryObjectNamesItsPortAndAFailureItsError)
{
    const ShapeCase& c = GetParam();
    const std::string port = StartSensor(c.sensor);
    std::vector<std::string> rest(c.arguments.begin() + 1, c.arguments.end());
    rest.push_back("--json");
    const CliRun run = RunCli(Arguments(c.arguments[0], rest));

    EXPECT_EQ(c.exitCode, run.exitCode) << run.err;
    const Lines lines = run.OutLines();
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines)
        EXPECT_EQ(port, json::parse(line)["port"]) << line;
    const json last = json::parse(lines.back());
    if (c.exitCode == 0) {
        EXPECT_FALSE(last.contains("error")) << lines.back();
    } else {
        EXPECT_TRUE(last["error"].is_string()) << lines.back();
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Commands, JsonShapeTest,
    testing::Values(
        ShapeCase{"read", {}, {"read"}, 0},
        ShapeCase{"read, no sensor", {.fault = SensorFault::Silent}, {"read"}, 3},
        ShapeCase{"set", {}, {"set", "--new-baud", "19200"}, 0},
        ShapeCase{"set, not verified", {.profile = 2, .fault = SensorFault::ReadbackDiffers},
                  {"set", "--new-address", "10"}, 4},
        ShapeCase{"set, no sensor", {.fault = SensorFault::Silent},
                  {"set", "--new-address", "10"}, 3},
        ShapeCase{"find", {}, {"find", "--wait", "20"}, 0},
        ShapeCase{"find, nothing found", {},
                  {"find", "--wait", "20", "--address", "1", "--baud", "9600", "--parity", "e"},
                  3}),
    CaseName<ShapeCase>);
// clang-format on

}  // namespace
