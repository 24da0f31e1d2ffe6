// tarnwell-cli.exe under Wine against a lent virtual sensor: the same lines, JSON and exit
// codes as the Linux program's tests expect, with the line at parity None (on a
// pseudo-terminal Wine's SetCommState refuses Even and Odd from the second call on), and the
// COM port's names where Linux has device paths.
#include "brokered_sensor.h"
#include "cli_process.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;
using nlohmann::json;

constexpr const char* Success = "Success. Please power off and power on the sensor.";

struct CliCase {
    const char* name;
    std::string sensorOptions;
    std::string command;
    Lines arguments;  // after the port
    unsigned long exitCode;
    Lines out;
    Lines err;
};

std::ostream& operator<<(std::ostream& out, const CliCase& c)
{
    return out << c.name;
}

class CliWithSensor : public ::testing::TestWithParam<CliCase> {};

}  // namespace

TEST_P(CliWithSensor, PrintsAndEndsAsOnLinux)
{
    const CliCase& c = GetParam();
    BrokeredSensor sensor(c.sensorOptions);
    ASSERT_TRUE(sensor.Started());
    Lines arguments{c.command, sensor.Port()};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const CliRun run = RunCli(arguments);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(c.exitCode, run.exitCode) << run.err;
    EXPECT_EQ(c.out, run.OutLines());
    EXPECT_EQ(c.err, run.ErrLines());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CliWithSensor,
    testing::Values(
        CliCase{"profile 1", "", "read", {"--parity", "none"}, 0,
                {"profile 1: 21.500    1.000    -2.000  "}, {}},
        CliCase{"profile 2 after profile 1",
                "--profile 2 --values 1.25,0,655.35", "read", {"--parity", "N"}, 0,
                {"profile 2: 1.25  0.00  655.35"}, {}},
        CliCase{"the line settings given", "--address 17 --baud 19200", "read",
                {"--address", "17", "--baud", "19200", "--parity", "none"}, 0,
                {"profile 1: 21.500    1.000    -2.000  "}, {}},
        CliCase{"silent", "--fault silent", "read", {"--parity", "none"}, 3, {}, {"No sensor: No reply from address 247 at 9600 baud, None parity."}},
        CliCase{"set the address", "", "set", {"--parity", "none", "--new-address", "10"}, 0,
                {"address 247 -> 10: written, read back 10", Success}, {}},
        CliCase{"nothing to change", "", "set", {"--parity", "none", "--new-address", "247"}, 0,
                {"Nothing to change."}, {}},
        // WriteFile returns before the request is through on a wire; the sensor answers
        // 48 ms after its end, found with the default answer time as the profile it is.
        CliCase{"find on a wire at 1200 baud",
                "--address 1 --baud 1200 --parity none --reply-delay 48 --wire-paced", "find",
                {"--baud", "1200", "--parity", "none", "--address", "1"}, 0,
                {"Address 1, 1200 baud, None parity, profile 1: 21.500 1.000 -2.000"}, {}},
        // A transceiver that hands back each request byte as it goes out, before the reply.
        CliCase{"profile 1 through an adapter that echoes", "--wire-paced --echo", "read",
                {"--parity", "none"}, 0, {"profile 1: 21.500    1.000    -2.000  "}, {}},
        CliCase{"profile 2 through an adapter that echoes",
                "--profile 2 --values 1.25,0,655.35 --wire-paced --echo", "read",
                {"--parity", "none"}, 0, {"profile 2: 1.25  0.00  655.35"}, {}},
        CliCase{"set through an adapter that echoes", "--wire-paced --echo", "set",
                {"--parity", "none", "--new-address", "10"}, 0,
                {"address 247 -> 10: written, read back 10", Success}, {}},
        CliCase{"find through an adapter that echoes", "--address 30 --wire-paced --echo",
                "find", {"--address", "25-35", "--baud", "9600", "--parity", "none"}, 0,
                {"Address 30, 9600 baud, None parity, profile 1: 21.500 1.000 -2.000"}, {}},
        CliCase{"silent behind an adapter that echoes", "--fault silent --wire-paced --echo",
                "read", {"--parity", "none"}, 3, {},
                {"No sensor: No reply from address 247 at 9600 baud, None parity. The adapter "
                 "echoes what it sends."}},
        CliCase{"a reply one register short", "--profile 2 --fault one-register-short", "read",
                {"--parity", "none"}, 3, {},
                {"No sensor: The sensor sends a reply of 3 registers to a request for 4: it does "
                 "not use either known register map."}}),
    [](const testing::TestParamInfo<CliCase>& info) {
        std::string name;
        for (const char c : std::string(info.param.name))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(CliJson, AReadNamesTheDeviceNamespacePath)
{
    BrokeredSensor sensor("--profile 2 --values 1.25,0,655.35");
    ASSERT_TRUE(sensor.Started());
    const CliRun run = RunCli({"read", sensor.Port(), "--parity", "none", "--json"});
    EXPECT_EQ(0u, run.exitCode) << run.err;
    const Lines lines = run.OutLines();
    ASSERT_EQ(1u, lines.size());
    const json poll = json::parse(lines[0]);
    EXPECT_EQ(sensor.Path(), poll["port"]);
    EXPECT_EQ("none", poll["parity"]);
    EXPECT_EQ(2, poll["profile"]);
    EXPECT_EQ("1.25  0.00  655.35", poll["text"]);
    EXPECT_EQ(json({125, 0, 65535, 0}), poll["registers"]);
}

// The program on Winsock under Wine, against ser2net on the Linux side: the network name
// reaches the port as typed (no device namespace in front of it), 0xFFFF comes through, and
// -v says what the far side did with the settings.
TEST(CliNetwork, ReadsOverBothKindsAndTellsWhatTheFarSideDid)
{
    const struct {
        const char* kind;
        const char* told;
    } kinds[] = {{"rfc2217", "RFC 2217: the far side was set to 9600 baud, Even parity"},
                 {"tcp", "Raw TCP: the gateway's own baud rate and parity hold"}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        BrokeredSensor sensor(std::string("--ser2net ") + k.kind +
                              " --profile 2 --values 1.25,0,655.35");
        ASSERT_TRUE(sensor.Started());
        const CliRun run = RunCli({"read", sensor.Port(), "--json", "-v"});
        EXPECT_EQ(0u, run.exitCode) << run.err;
        const Lines lines = run.OutLines();
        ASSERT_EQ(1u, lines.size()) << run.out;
        const json poll = json::parse(lines[0]);
        EXPECT_EQ(sensor.Port(), poll["port"]);
        EXPECT_EQ(json({125, 0, 65535, 0}), poll["registers"]);
        const Lines err = run.ErrLines();
        ASSERT_FALSE(err.empty());
        EXPECT_TRUE(err[0].starts_with(k.told)) << err[0];
    }
}

TEST(CliErrors, AMissingPortEndsWithTheSystemsReasonAndCodeTwo)
{
    const CliRun run = RunCli({"read", "COM97"});
    EXPECT_EQ(2u, run.exitCode);
    EXPECT_EQ("", run.out);
    const Lines err = run.ErrLines();
    ASSERT_EQ(1u, err.size());
    // The system's words between the two differ between Wine and Windows.
    EXPECT_TRUE(err[0].starts_with("Can not open serial port \"\\\\.\\COM97\": ")) << err[0];
    EXPECT_TRUE(err[0].ends_with(". The device is not there; check the port name and the cable."))
        << err[0];
}

// An argument the ANSI code page holds, but not as UTF-8: read from argv, it would reach the
// port's open and the message as a byte that is no UTF-8 at all.
TEST(CliErrors, ANameBeyondAsciiIsTakenAndToldInUtf8)
{
    const CliRun run = RunCli({"read", "COM\u00e4"});
    EXPECT_EQ(2u, run.exitCode);
    const Lines err = run.ErrLines();
    ASSERT_EQ(1u, err.size());
    EXPECT_TRUE(err[0].starts_with("Can not open serial port \"\\\\.\\COM\xc3\xa4\": ")) << err[0];
}

TEST(CliErrors, UsageErrorsEndWithCodeOneAndAHint)
{
    for (const Lines& arguments : {Lines{"read", "COM5", "--baud", "9601"}, Lines{"frobnicate"},
                                   Lines{"ports", "COM5"}}) {
        const CliRun run = RunCli(arguments);
        EXPECT_EQ(1u, run.exitCode) << arguments[0];
        EXPECT_EQ("", run.out);
        const Lines err = run.ErrLines();
        ASSERT_EQ(1u, err.size());
        EXPECT_NE(std::string::npos, err[0].find("--help")) << err[0];
    }
}

// Wine lists the COM ports its prefix maps from the machine's UARTs; the names Device Manager
// would add on Windows are missing there.
TEST(CliPorts, EachPortWithItsDeviceNamespacePath)
{
    const CliRun run = RunCli({"ports", "--json"});
    EXPECT_EQ(0u, run.exitCode);
    const CliRun text = RunCli({"ports"});
    const Lines lines = run.OutLines();
    ASSERT_EQ(lines.size(), text.OutLines().size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const json port = json::parse(lines[i]);
        const std::string name = port["port"];
        EXPECT_TRUE(name.starts_with("COM")) << lines[i];
        const std::string path = port["path"];
        EXPECT_TRUE(path.starts_with("\\\\.\\") && path.substr(4) == name) << path;
        EXPECT_TRUE(text.OutLines()[i].starts_with(name));
    }
}

// One sensor commissioned by tarnwell-cli.exe, its power cycle made once the baud rate, the
// last setting of its change, has been read back (the reply is on its way when the sensor
// logs the request; the program then asks for the power cycle and polls a second later): the
// record written through the Windows file calls (FlushFileBuffers, then MoveFileEx over the
// record) holds its row, with the label read from a pipe as UTF-8 and quoted as CSV requires.
// The arrival parity is None, for Wine's sake.
namespace {

void CommissionOneSensor(const char* sensorOptions)
{
    BrokeredSensor sensor(sensorOptions);
    ASSERT_TRUE(sensor.Started());
    char folder[MAX_PATH];
    ASSERT_NE(0u, GetTempPathA(MAX_PATH, folder));
    const std::string record = std::string(folder) + "tarnwell-commission-test.csv";
    DeleteFileA(record.c_str());

    CliProcess process({"commission", sensor.Port(), "--parity", "none", "--first-address", "3",
                        "--count", "1", "--new-baud", "19200", "--record", record,
                        "--label-prompt"},
                       "Beh\u00e4lter S\u00fcd, \"3\"\r\n");
    bool baudReadBack = false;
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    while (!baudReadBack && std::chrono::steady_clock::now() < deadline) {
        for (const std::string& line : sensor.Requests(1, 500ms))
            baudReadBack = baudReadBack || line.starts_with("fc=3 slave=3 start=1 ");
    }
    if (!baudReadBack) {
        const CliRun run = process.Finish(1s);
        FAIL() << run.out << run.err;
    }
    Sleep(300);
    sensor.PowerCycle();
    const CliRun run = process.Finish(15s);

    EXPECT_EQ(0u, run.exitCode) << run.err;
    EXPECT_EQ("Sensor 1 recorded: verified at address 3, 19200 baud, None parity, profile 1: "
              "21.500 1.000 -2.000",
              run.OutLines().at(run.OutLines().size() - 2));
    std::ifstream file(record, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    file.close();
    const std::string contents = text.str();
    EXPECT_TRUE(contents.starts_with("time,port,label,profile,")) << contents;
    EXPECT_NE(std::string::npos,
              contents.find("," + sensor.Port() +
                            ",\"Beh\u00e4lter S\u00fcd, \"\"3\"\"\",1,247,9600,None,3,19200,"
                            "None,verified,21.500,1.000,-2.000,tarnwell-cli "))
        << contents;
    DeleteFileA(record.c_str());
}

}  // namespace

TEST(CliCommission, OneSensorGetsItsRowOnTheDisk)
{
    // The second adapter hands each request back as it goes out, and the line check must not
    // take that for the first sensor.
    for (const char* sensorOptions : {"", "--wire-paced --echo"}) {
        SCOPED_TRACE(sensorOptions);
        CommissionOneSensor(sensorOptions);
    }
}

// read --csv through the Windows file calls: a record named beyond ASCII (a UTF-8 path the
// ANSI calls would miss) gets its header and a row a poll, the handle shared for reading
// while the program writes; a second run continues it with the header once.
TEST(CliRead, EachPollIsARowOfTheRecordOfReadings)
{
    BrokeredSensor sensor;
    ASSERT_TRUE(sensor.Started());
    char folder[MAX_PATH];
    ASSERT_NE(0u, GetTempPathA(MAX_PATH, folder));
    const std::string record = std::string(folder) + "Pr\u00fcfung readings.csv";
    const std::filesystem::path file(
        std::u8string(reinterpret_cast<const char8_t*>(record.data()), record.size()));
    std::filesystem::remove(file);
    const auto contents = [&file] {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    // The port as the program opens it, in the device namespace.
    const std::string row =
        ",\\\\.\\" + sensor.Port() + ",247,9600,None,1,21.500,1.000,-2.000,\r\n";
    for (int run = 1; run <= 2; ++run) {
        const CliRun read = RunCli({"read", sensor.Port(), "--parity", "none", "--csv", record});
        EXPECT_EQ(0u, read.exitCode) << read.err;
        const std::string text = contents();
        EXPECT_TRUE(text.starts_with(
            "time,port,address,baud,parity,profile,value 1,value 2,value 3,diagnosis\r\n"))
            << text;
        std::size_t rows = 0;
        for (std::size_t at = text.find(row); at != std::string::npos; at = text.find(row, at + 1))
            ++rows;
        EXPECT_EQ(static_cast<std::size_t>(run), rows) << text;
        EXPECT_EQ(text.find("time,"), text.rfind("time,")) << text;
    }
    std::filesystem::remove(file);
}
