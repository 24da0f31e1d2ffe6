// tarnwell-cli commission against a virtual sensor whose power cycle the test performs when
// the program asks for it, and which the test replaces with another from stock after each
// sensor: the rows of the record and the frames on the line, a device where the write would
// reach, a failed read-back, Ctrl-C, and a record that can no longer be written.
#include "cli_fixture.h"
#include "commission_record.h"
#include "csv_text.h"
#include "record_file.h"

#include <nlohmann/json.hpp>

#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <regex>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* PowerCycleAsked = "Please power off and power on the sensor.";
constexpr const char* Header =
    "time,port,label,profile,arrival address,arrival baud,arrival parity,new address,new baud,"
    "new parity,result,value 1,value 2,value 3,version\r\n";

class CommissionTest : public CliFixture, public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "commission-test-XXXXXX").string();
        ASSERT_NE(nullptr, mkdtemp(pattern.data()));
        folder = pattern;
        record = (folder / "record.csv").string();
    }
    void TearDown() override { fs::remove_all(folder); }

    // The program on the sensor's port: the new settings 38400 baud and no parity (a
    // pseudo-terminal tells speeds apart, not parities), the record, then rest.
    std::unique_ptr<CliProcess> Commission(const std::vector<std::string>& rest, bool typing = false,
                                           const std::vector<std::string>& launcher = {}) const
    {
        std::vector<std::string> arguments{"--new-baud", "38400", "--new-parity", "none",
                                           "--record", record};
        arguments.insert(arguments.end(), rest.begin(), rest.end());
        auto process = std::make_unique<CliProcess>(Arguments("commission", arguments), -1,
                                                     launcher, typing);
        EXPECT_TRUE(process->Started());
        return process;
    }

    // The technician's hands: the power cycle once the program asks for it.
    void PowerCycleWhenAsked(CliProcess& process) const
    {
        ASSERT_TRUE(process.AwaitOut(PowerCycleAsked, 10s));
        ASSERT_TRUE(sensor->Restart());
    }

    std::vector<CsvRow> RecordRows() const
    {
        std::string text, error;
        EXPECT_EQ(FileRead::Read, ReadWholeFile(record, text, error)) << error;
        std::vector<CsvRow> rows;
        EXPECT_TRUE(ParseCsv(text, rows));
        return rows;
    }

    std::vector<SensorRequest> Writes() const
    {
        std::vector<SensorRequest> writes;
        for (const SensorRequest& request : sensor->Requests())
            if (request.function == 16)
                writes.push_back(request);
        return writes;
    }

    fs::path folder;
    std::string record;
};

TEST_F(CommissionTest, ThreeSensorsInARowContinueTheRecord)
{
    StartSensor({});
    // A record of an earlier day: address 1 given out, address 2 failed and so free.
    const std::string earlier = std::string(Header) +
        "2026-12-12T16:00:00+01:00,ttyUSB0,old,1,247,9600,Even,1,38400,None,verified,1,2,3,v\r\n"
        "2026-12-12T16:05:00+01:00,ttyUSB0,,1,247,9600,Even,2,38400,None,failed: Set address: "
        "Failed.; a write was sent,,,,v\r\n";
    std::string error;
    ASSERT_TRUE(ReplaceFileDurably(record, earlier, error)) << error;

    const std::vector<std::string> labels{"Tank 3, \"top\"", "Behälter Süd", ""};
    auto process = Commission({"--first-address", "1", "--count", "3", "--label-prompt"}, true);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        ASSERT_TRUE(process->AwaitOut("), then Enter:", 10s));
        if (i == 2)
            sensor->ClearRequests();  // the last one's frames are checked below
        process->Type(labels[i] + "\n");
        PowerCycleWhenAsked(*process);
        ASSERT_TRUE(process->AwaitOut("recorded: verified", 10s));
        ASSERT_TRUE(sensor->Replace());
    }
    const CliRun run = process->Finish(10s);

    EXPECT_EQ(0, run.exitCode) << run.err;
    EXPECT_EQ("", run.err);
    const Lines out = run.OutLines();
    EXPECT_NE(out.end(), std::find(out.begin(), out.end(),
                                   "Sensor 3 recorded: verified at address 4, 38400 baud, None "
                                   "parity, profile 1: 21.500 1.000 -2.000"));
    EXPECT_EQ("Commissioning ends: 3 verified, 0 not done.", out.back());

    // The window's Set: each setting written by broadcast, 200 ms, read back at the new address.
    std::vector<SensorRequest> changes;
    for (const SensorRequest& request : sensor->Requests())
        if (request.function == 16 || request.function == 3)
            changes.push_back(request);
    EXPECT_EQ((std::vector<SensorRequest>{WriteOne(0, 0, 4), ReadHolding(4, 0), WriteOne(0, 1, 5),
                                          ReadHolding(4, 1), WriteOne(0, 2, 0), ReadHolding(4, 2)}),
              changes);

    std::string text;
    ASSERT_EQ(FileRead::Read, ReadWholeFile(record, text, error));
    EXPECT_EQ(earlier, text.substr(0, earlier.size()));
    const std::vector<CsvRow> rows = RecordRows();
    ASSERT_EQ(6u, rows.size());
    const std::regex isoTime(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)");
    for (int i = 0; i < 3; ++i) {
        const CsvRow& row = rows[3 + i];
        EXPECT_TRUE(std::regex_match(row.at(0), isoTime)) << row.at(0);
        EXPECT_EQ((CsvRow{sensor->DevicePath(), labels[i], "1", "247", "9600", "Even",
                          std::to_string(2 + i), "38400", "None", "verified", "21.500", "1.000",
                          "-2.000", "tarnwell-cli " TARNWELL_VERSION}),
                  CsvRow(row.begin() + 1, row.end()));
    }
}

// On a wire each request and reply takes its bytes' time, at 9600 baud before the power cycle
// and 38400 after it: the polls, the line check's probes and the read-backs all wait for it.
TEST_F(CommissionTest, OnAWireThatTakesEachBytesTimeTheSensorIsVerifiedAndRecorded)
{
    const struct {
        const char* what;
        SensorOptions sensor;
    } cases[] = {
        {"a plain adapter", {.wirePaced = true}},
        // The line check must not take the request handed back for the first sensor.
        {"an adapter that echoes", {.wirePaced = true, .echo = true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(record);
        StartSensor(c.sensor);
        auto process = Commission({"--first-address", "7", "--count", "1"});
        PowerCycleWhenAsked(*process);
        const CliRun run = process->Finish(10s);

        EXPECT_EQ(0, run.exitCode) << run.err;
        EXPECT_EQ("Commissioning ends: 1 verified, 0 not done.", run.OutLines().back());
        const std::vector<CsvRow> rows = RecordRows();
        ASSERT_EQ(2u, rows.size());
        EXPECT_EQ((CsvRow{"7", "38400", "None", "verified", "21.500", "1.000", "-2.000"}),
                  CsvRow(rows[1].begin() + 7, rows[1].end() - 1));
    }
}

TEST_F(CommissionTest, ADeviceWhereTheWriteWouldReachGetsNothingWritten)
{
    // A pseudo-terminal carries no parity: a neighbour answers when its parity is the sensor's,
    // whatever parity the program's port is set to.
    StartSensor({.neighbours = {LineNeighbour{.address = 5, .baud = 38400, .parity = 1}}});
    auto process = Commission({"--first-address", "5", "--count", "1"});
    ASSERT_TRUE(process->AwaitOut("A device answers at address 5, 38400 baud, None parity: a "
                                  "profile 1 write would reach it too. Disconnect it.",
                                  10s));
    // It stays: the line is checked again and again, and nothing goes out.
    std::this_thread::sleep_for(1500ms);
    process->Signal(SIGINT);
    const CliRun run = process->Finish(10s);

    EXPECT_EQ(0, run.exitCode) << run.err;
    EXPECT_EQ(std::string::npos, run.out.find(PowerCycleAsked));
    EXPECT_TRUE(Writes().empty());
    const std::vector<CsvRow> rows = RecordRows();
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ("incomplete: stopped while checking the line; nothing was written", rows[1].at(10));
}

TEST_F(CommissionTest, AFailedReadBackIsRetriedThenSkippedAndItsAddressIsNotGivenOut)
{
    StartSensor({.fault = SensorFault::ReadbackDiffers});
    auto process = Commission({"--first-address", "1", "--count", "1"}, true);
    ASSERT_TRUE(process->AwaitOut("Set address: Parameter is not written.", 10s));
    process->Type("\n");
    ASSERT_TRUE(process->AwaitOut("Set address: Parameter is not written.", 10s));
    process->Type("s\n");
    const CliRun run = process->Finish(10s);

    EXPECT_EQ(4, run.exitCode) << run.err;
    EXPECT_EQ(2u, Writes().size());  // the write and its retry
    const std::vector<CsvRow> rows = RecordRows();
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ("1", rows[1].at(7));
    EXPECT_EQ("failed: Set address: Parameter is not written.; a write was sent", rows[1].at(10));
    CommissionRecord reopened;
    std::string error;
    ASSERT_TRUE(reopened.Open(record, error)) << error;
    EXPECT_TRUE(reopened.GivenOut().empty());
}

TEST_F(CommissionTest, CtrlCRecordsTheSensorUnderWayWithTheStepAndTheWriteSent)
{
    StartSensor({});
    auto process = Commission({"--first-address", "1", "--json"});
    ASSERT_TRUE(process->AwaitOut(PowerCycleAsked, 10s));
    process->Signal(SIGINT);
    const CliRun run = process->Finish(10s);

    EXPECT_EQ(4, run.exitCode) << run.err;
    const std::vector<CsvRow> rows = RecordRows();
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ("incomplete: stopped while waiting for the power cycle; a write was sent",
              rows[1].at(10));
    const nlohmann::json end = nlohmann::json::parse(run.OutLines().back());
    EXPECT_EQ("finished", end["step"]);
    EXPECT_EQ(0, end["verified"]);
    EXPECT_EQ(1, end["notDone"]);
}

TEST_F(CommissionTest, ARecordWhoseFolderTurnsReadOnlyStopsTheRunBeforeTheNextWrite)
{
    StartSensor({});
    // In mount and user namespaces of its own the program's folder is bound onto itself,
    // and SIGUSR1 to the shell makes it read-only, for root as well.
    const std::string script = "mount --bind \"$0\" \"$0\" || exit 125\n"
                               "trap 'mount -o remount,bind,ro \"$0\" && echo read-only' USR1\n"
                               "\"$@\" &\n"
                               "child=$!\n"
                               "while :; do wait $child; status=$?; "
                               "kill -0 $child 2>/dev/null || exit $status; done";
    const std::vector<std::string> launcher{"/usr/bin/unshare", "--user", "--map-root-user",
                                            "--mount", "/bin/sh", "-c", script, folder.string()};
    auto process = Commission({"--first-address", "1", "--count", "2"}, false, launcher);
    if (!process->AwaitOut(PowerCycleAsked, 10s)) {
        const CliRun run = process->Finish(1s);
        if (run.exitCode == 125 || run.exitCode == 1)
            GTEST_SKIP() << "no mount namespace here: " << run.err;
        FAIL() << run.err;
    }
    ASSERT_TRUE(sensor->Restart());
    ASSERT_TRUE(process->AwaitOut("recorded: verified", 10s));
    process->Signal(SIGUSR1);
    ASSERT_TRUE(process->AwaitOut("read-only", 10s));
    sensor->ClearRequests();
    ASSERT_TRUE(sensor->Replace());
    const CliRun run = process->Finish(10s);

    EXPECT_EQ(6, run.exitCode) << run.err;
    EXPECT_EQ("Cannot write the record " + record +
                  ": Read-only file system. Commissioning stops; the rows before it are in the "
                  "record.",
              run.ErrLines().back());
    // The second sensor answered and was checked, but nothing was written to it.
    EXPECT_FALSE(sensor->Requests().empty());
    EXPECT_TRUE(Writes().empty());
    const std::vector<CsvRow> rows = RecordRows();
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ("verified", rows[1].at(10));
}

TEST_F(CommissionTest, APlanOrRecordThatCannotBeUsedIsRefusedBeforeAnythingIsSent)
{
    StartSensor({});
    struct RefusalCase {
        std::vector<std::string> arguments;
        std::string record;  // what the file holds before, empty for none
        std::string error;
    };
    for (const RefusalCase& c : {
             RefusalCase{{"--first-address", "246", "--count", "3"}, "",
                         "The plan is refused, nothing was sent: 3 sensors from address 246 in "
                         "steps of 1 run past address 247 (to 248)."},
             RefusalCase{{"--first-address", "1"}, "name,size\r\n",
                         record + " is not a commissioning record: its first row is not the "
                                  "record's header. Choose another file."},
         }) {
        fs::remove(record);
        std::string error;
        if (!c.record.empty()) {
            ASSERT_TRUE(ReplaceFileDurably(record, c.record, error)) << error;
        }
        auto process = Commission(c.arguments);
        const CliRun run = process->Finish(10s);
        EXPECT_EQ(1, run.exitCode);
        EXPECT_EQ((Lines{c.error}), run.ErrLines());
        std::string text;
        EXPECT_EQ(c.record.empty() ? FileRead::Missing : FileRead::Read,
                  ReadWholeFile(record, text, error));
        EXPECT_EQ(c.record, text);
    }
    // Sensors found by the search come at any speed: the line's own must be named.
    const CliRun search =
        RunCli(Arguments("commission", {"--first-address", "1", "--search", "--new-baud", "19200"}));
    EXPECT_EQ(1, search.exitCode);
    EXPECT_NE(std::string::npos, search.err.find("--new-parity")) << search.err;
    EXPECT_TRUE(sensor->Requests().empty());
}

}  // namespace
