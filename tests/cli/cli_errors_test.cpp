// What the program says and exits with when it cannot do its job: bad arguments, a port that
// cannot be opened; and the commands that need no sensor: help, version and the port list.
#include "cli_fixture.h"
#include "network_address.h"
#include "serial_ports.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using Arguments = std::vector<std::string>;

class UsageErrorTest : public testing::TestWithParam<Arguments> { };

// Exit 1, nothing on stdout, and one line on stderr that says where the help is.
TEST_P(UsageErrorTest, ExitsOneWithAOneLineHint)
{
    const CliRun run = RunCli(GetParam());
    EXPECT_EQ(1, run.exitCode);
    EXPECT_EQ("", run.out);
    const auto lines = run.ErrLines();
    ASSERT_EQ(1u, lines.size()) << run.err;
    EXPECT_NE(std::string::npos, lines[0].find("--help")) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(Arguments, UsageErrorTest,
                         testing::Values(Arguments{}, Arguments{"frobnicate"}, Arguments{"read"},
                                         Arguments{"read", "ttyS0", "--baud", "9601"},
                                         Arguments{"read", "ttyS0", "--parity", "mark"},
                                         Arguments{"read", "ttyS0", "--address", "0"},
                                         Arguments{"set", "ttyS0", "--new-address", "248"},
                                         Arguments{"set", "ttyS0", "--watch"},
                                         Arguments{"ports", "ttyS0"}));

struct UnknownNameCase {
    Arguments arguments;
    std::string err;  // the one line
};

void PrintTo(const UnknownNameCase& c, std::ostream* os)
{
    *os << testing::PrintToString(c.arguments);
}

class UnknownNameTest : public testing::TestWithParam<UnknownNameCase> { };

// The name that was not understood, and the one likely meant where one is close.
TEST_P(UnknownNameTest, NamesItAndSuggestsTheLikelyOne)
{
    const CliRun run = RunCli(GetParam().arguments);
    EXPECT_EQ(1, run.exitCode);
    EXPECT_EQ("", run.out);
    EXPECT_EQ(GetParam().err + "\n", run.err);
}

INSTANTIATE_TEST_SUITE_P(
    Names, UnknownNameTest,
    testing::Values(
        UnknownNameCase{{"rea", "ttyS0"},
                        "tarnwell-cli: Unknown subcommand 'rea'; did you mean 'read'? (see "
                        "'tarnwell-cli --help')"},
        UnknownNameCase{
            {"frobnicate"},
            "tarnwell-cli: Unknown subcommand 'frobnicate' (see 'tarnwell-cli --help')"},
        UnknownNameCase{{"read", "ttyS0", "--bau", "9600"},
                        "tarnwell-cli read: Unknown option '--bau'; did you mean '--baud'? (see "
                        "'tarnwell-cli read --help')"},
        UnknownNameCase{{"set", "ttyS0", "--new-adress=10"},
                        "tarnwell-cli set: Unknown option '--new-adress'; did you mean "
                        "'--new-address'? (see 'tarnwell-cli set --help')"},
        UnknownNameCase{{"find", "ttyS0", "--colour"},
                        "tarnwell-cli find: Unknown option '--colour' (see 'tarnwell-cli find "
                        "--help')"}));

struct NumberCase {
    Arguments arguments;  // the command, then what follows the port
    std::string refused;  // the value the message names
};

void PrintTo(const NumberCase& c, std::ostream* os)
{
    *os << testing::PrintToString(c.arguments);
}

class NotDecimalTest : public CliFixture, public testing::TestWithParam<NumberCase> { };

// Anything but plain decimal digits is a usage error, told before the port is opened: the
// sensor, which would answer at the number C reads out of it, hears nothing.
TEST_P(NotDecimalTest, IsRefusedBeforeThePortIsOpened)
{
    const NumberCase& c = GetParam();
    StartSensor({.address = 37});
    const std::vector<std::string> rest(c.arguments.begin() + 1, c.arguments.end());
    const CliRun run = RunCli(CliFixture::Arguments(c.arguments[0], rest));
    EXPECT_EQ(1, run.exitCode);
    EXPECT_EQ("", run.out);
    EXPECT_NE(std::string::npos, run.err.find("'" + c.refused + "' is not a plain decimal number"))
        << run.err;
    EXPECT_TRUE(sensor->Requests().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, NotDecimalTest,
    testing::Values(NumberCase{{"read", "--address", "0x25"}, "0x25"},
                    NumberCase{{"read", "--address", "+37"}, "+37"},
                    NumberCase{{"read", "--address", " 37"}, " 37"},
                    NumberCase{{"read", "--address", "37 "}, "37 "},
                    NumberCase{{"read", "--address", ""}, ""},
                    NumberCase{{"read", "--address", "-0"}, "-0"},
                    NumberCase{{"read", "--baud", "96e2"}, "96e2"},
                    NumberCase{{"read", "--baud", "9600.0"}, "9600.0"},
                    NumberCase{{"set", "--new-address", "0x25"}, "0x25"},
                    NumberCase{{"set", "--address=1e1", "--new-address", "5"}, "1e1"},
                    NumberCase{{"find", "--wait", "0x10"}, "0x10"},
                    NumberCase{{"read", "--watch", "--interval", "1e0"}, "1e0"},
                    NumberCase{{"read", "--watch", "--interval", ".5"}, ".5"}));

struct PortCase {
    Arguments arguments;
    std::string err;
};

void PrintTo(const PortCase& c, std::ostream* os)
{
    *os << testing::PrintToString(c.arguments);
}

class PortFailureTest : public testing::TestWithParam<PortCase> { };

// The window's "Error" box in one line: the device path and the reason with its hint.
TEST_P(PortFailureTest, ExitsTwoWithTheReason)
{
    const CliRun run = RunCli(GetParam().arguments);
    EXPECT_EQ(2, run.exitCode);
    EXPECT_EQ("", run.out);
    EXPECT_EQ(GetParam().err + "\n", run.err);
}

constexpr const char* Missing = "Can not open serial port \"/dev/tarnwell-none\": No such file "
                                "or directory. The device is not there; check the port name and "
                                "the cable.";

INSTANTIATE_TEST_SUITE_P(
    Ports, PortFailureTest,
    testing::Values(PortCase{{"read", "tarnwell-none"}, Missing},
                    PortCase{{"set", "/dev/tarnwell-none", "--new-address", "10"}, Missing},
                    PortCase{{"read", "/dev/null"},
                             "Can not open serial port \"/dev/null\": Inappropriate ioctl for "
                             "device. This is not a serial port."}));

class MalformedNetworkNameTest : public testing::TestWithParam<Arguments> { };

// Every command that takes a port refuses a network name it cannot read as a usage error,
// in the parser's own words, before anything is opened or looked up.
TEST_P(MalformedNetworkNameTest, ExitsOneInTheParsersWords)
{
    const Arguments& arguments = GetParam();
    NetworkAddress address;
    std::string problem;
    ASSERT_FALSE(ParseNetworkAddress(arguments[1], address, problem));
    const CliRun run = RunCli(arguments);
    EXPECT_EQ(1, run.exitCode);
    EXPECT_EQ("", run.out);
    const auto lines = run.ErrLines();
    ASSERT_EQ(1u, lines.size()) << run.err;
    EXPECT_NE(std::string::npos, lines[0].find(problem)) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(
    Names, MalformedNetworkNameTest,
    testing::Values(Arguments{"read", "rfc2217://127.0.0.1"},
                    Arguments{"read", "tcp://:4001", "--watch"},
                    Arguments{"set", "socket://gw:99999", "--new-address", "5"},
                    Arguments{"find", "RFC2217://::1:2217"},
                    Arguments{"commission", "tcp://gw:port", "--first-address", "5"}));

struct HelpCase {
    Arguments arguments;
    std::string shown;  // a part of what must be printed
};

void PrintTo(const HelpCase& c, std::ostream* os)
{
    *os << testing::PrintToString(c.arguments);
}

class HelpTest : public testing::TestWithParam<HelpCase> { };

TEST_P(HelpTest, PrintsOnStandardOutputAndExitsZero)
{
    const CliRun run = RunCli(GetParam().arguments);
    EXPECT_EQ(0, run.exitCode);
    EXPECT_NE(std::string::npos, run.out.find(GetParam().shown)) << run.out;
    EXPECT_EQ("", run.err);
}

INSTANTIATE_TEST_SUITE_P(Help, HelpTest,
                         testing::Values(HelpCase{{"--help"}, "Exit status: 0 done"},
                                         HelpCase{{"set", "--help"}, "--new-address"},
                                         HelpCase{{"read", "--help"}, "--watch"},
                                         HelpCase{{"--version"}, TARNWELL_VERSION "\n"},
                                         HelpCase{{"--version"},
                                                  "tarnwell-cli " TARNWELL_VERSION "\n"},
                                         HelpCase{{"--help"}, "5 a partial reading"},
                                         HelpCase{{"set", "--help"}, "every device on the"}));

TEST(PortsTest, ListsThePortsTheWindowOffers)
{
    std::vector<std::string> present;
    for (const PresentPort& port : ListSerialPorts())
        present.push_back(port.name);

    const CliRun text = RunCli({"ports"});
    EXPECT_EQ(0, text.exitCode);
    // A port whose adapter the machine knows has it in a second column.
    std::vector<std::string> named;
    for (const std::string& line : text.OutLines())
        named.push_back(line.substr(0, line.find(' ')));
    EXPECT_EQ(present, named);

    const CliRun json = RunCli({"ports", "--json"});
    EXPECT_EQ(0, json.exitCode);
    std::vector<std::string> listed;
    for (const std::string& line : json.OutLines()) {
        const auto object = nlohmann::json::parse(line);
        listed.push_back(object["port"]);
        EXPECT_EQ("/dev/" + listed.back(), object["path"]);
    }
    EXPECT_EQ(present, listed);
}

}  // namespace
