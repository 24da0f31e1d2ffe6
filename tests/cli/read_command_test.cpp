// tarnwell-cli read against a virtual sensor: what it prints and exits with for each kind of
// sensor and line, the polls it puts on the line, and the JSON a script parses back.
#include "cli_fixture.h"
#include "csv_text.h"
#include "reading_record.h"
#include "record_file.h"

#include <nlohmann/json.hpp>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <regex>
#include <thread>

namespace {

using nlohmann::json;

struct ReadCase {
    const char* name;
    SensorOptions sensor;
    std::vector<std::string> arguments;  // after the port
    Outcome outcome;
    std::vector<SensorRequest> requests;
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReadTest : public CliFixture, public testing::TestWithParam<ReadCase> { };

TEST_P(ReadTest, PrintsThePollAndExits)
{
    const ReadCase& c = GetParam();
    StartSensor(c.sensor);

    const CliRun run = RunCli(Arguments("read", c.arguments));

    ExpectOutcome(c.outcome, run);
    EXPECT_EQ(c.requests, sensor->Requests());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Sensors, ReadTest,
    testing::Values(
        ReadCase{"profile 1 at the start values", {}, {}, 0,
                 {"profile 1: 21.500    1.000    -2.000  "}, {}, Profile1Poll(247)},
        ReadCase{"profile 2 after profile 1 found nothing",
                 {.profile = 2, .values = {1.25, 0, 655.35}}, {}, 0,
                 {"profile 2: 1.25  0.00  655.35"}, {},
                 {ReadInput(247, 100, 2), ReadInput(247, 0, 4)}},
        ReadCase{"the line settings given",
                 {.address = 17, .baud = 19200, .parity = 2},
                 {"--address", "17", "--baud", "19200", "--parity", "O"}, 0,
                 {"profile 1: 21.500    1.000    -2.000  "}, {}, Profile1Poll(17)},
        ReadCase{"only the first request answered", {.fault = SensorFault::FirstRequestOnly},
                 {}, 5, {"profile 1: 21.500  "}, {},
                 {ReadInput(247, 100, 2), ReadInput(247, 102, 2)}},
        ReadCase{"silent: both profiles tried", {.fault = SensorFault::Silent}, {}, 3,
                 {}, {"No sensor: No reply from address 247 at 9600 baud, Even parity."},
                 {ReadInput(247, 100, 2), ReadInput(247, 0, 4)}},
        ReadCase{"no sensor at the address given", {}, {"--address", "5"}, 3, {},
                 {"No sensor: No reply from address 5 at 9600 baud, Even parity."},
                 {ReadInput(5, 100, 2), ReadInput(5, 0, 4)}},
        ReadCase{"leading zeros are decimal", {.address = 37}, {"--address", "037"}, 0,
                 {"profile 1: 21.500    1.000    -2.000  "}, {}, Profile1Poll(37)},
        // Whole and with a good CRC, but a register short: no reading, rather than the CRC
        // taken for the last value.
        ReadCase{"a reply one register short", {.profile = 2, .fault = SensorFault::OneRegisterShort},
                 {}, 3, {},
                 {"No sensor: The sensor sends a reply of 3 registers to a request for 4: it does "
                  "not use either known register map."},
                 {ReadInput(247, 100, 2), ReadInput(247, 0, 4)}},
        // The sensor of a line that takes each byte's time, found and then read as it is.
        ReadCase{"a wire at 1200 baud", {.address = 1, .baud = 1200, .parity = 0,
                 .replyDelayMs = 48, .wirePaced = true},
                 {"--address", "1", "--baud", "1200", "--parity", "none"}, 0,
                 {"profile 1: 21.500    1.000    -2.000  "}, {}, Profile1Poll(1)},
        // A transceiver that hands back each request byte as it goes out, before the reply.
        ReadCase{"profile 1 through an adapter that echoes", {.wirePaced = true, .echo = true},
                 {}, 0, {"profile 1: 21.500    1.000    -2.000  "}, {}, Profile1Poll(247)},
        ReadCase{"profile 2 through an adapter that echoes",
                 {.profile = 2, .values = {1.25, 0, 655.35}, .wirePaced = true, .echo = true},
                 {}, 0, {"profile 2: 1.25  0.00  655.35"}, {},
                 {ReadInput(247, 100, 2), ReadInput(247, 0, 4)}},
        ReadCase{"silent behind an adapter that echoes",
                 {.fault = SensorFault::Silent, .wirePaced = true, .echo = true}, {}, 3, {},
                 {"No sensor: No reply from address 247 at 9600 baud, Even parity. The adapter "
                  "echoes what it sends."},
                 {ReadInput(247, 100, 2), ReadInput(247, 0, 4)}}),
    CaseName<ReadCase>);
// clang-format on

struct JsonCase {
    const char* name;
    SensorOptions sensor;
    int exitCode;
    json expected;  // the one object printed
};

void PrintTo(const JsonCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReadJsonTest : public CliFixture, public testing::TestWithParam<JsonCase> { };

TEST_P(ReadJsonTest, PrintsOneObjectWithNumbersAndRegisters)
{
    const JsonCase& c = GetParam();
    const std::string port = StartSensor(c.sensor);

    const CliRun run = RunCli(Arguments("read", {"--json"}));

    EXPECT_EQ(c.exitCode, run.exitCode);
    const Lines lines = run.OutLines();
    ASSERT_EQ(1u, lines.size()) << run.out;
    json expected = c.expected;
    expected["port"] = port;
    EXPECT_EQ(expected, json::parse(lines[0]));
}

// The registers are worked out by hand: 0.1f is 0x3DCCCCCD, 1.0f 0x3F800000, -2.0f
// 0xC0000000, each with its low-order half first; 0.1 comes back as the number 0.1.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Sensors, ReadJsonTest,
    testing::Values(
        JsonCase{"profile 1", {.values = {0.1, 1, -2}}, 0,
                 {{"address", 247}, {"baud", 9600}, {"parity", "even"}, {"sensor", true},
                  {"profile", 1}, {"text", "0.100    1.000    -2.000  "}, {"complete", true},
                  {"values", {0.1, 1.0, -2.0}},
                  {"registers", {0xCCCD, 0x3DCC, 0x0000, 0x3F80, 0x0000, 0xC000}}}},
        JsonCase{"profile 2", {.profile = 2, .values = {1.25, 0, 655.35}}, 0,
                 {{"address", 247}, {"baud", 9600}, {"parity", "even"}, {"sensor", true},
                  {"profile", 2}, {"text", "1.25  0.00  655.35"}, {"complete", true},
                  {"values", {1.25, 0.0, 655.35}}, {"registers", {125, 0, 65535, 0}}}},
        JsonCase{"only the first request answered", {.fault = SensorFault::FirstRequestOnly}, 5,
                 {{"address", 247}, {"baud", 9600}, {"parity", "even"}, {"sensor", true},
                  {"profile", 1}, {"text", "21.500  "}, {"complete", false},
                  {"values", {21.5}}, {"registers", {0x0000, 0x41AC}}}},
        JsonCase{"no sensor", {.fault = SensorFault::Silent}, 3,
                 {{"address", 247}, {"baud", 9600}, {"parity", "even"}, {"sensor", false},
                  {"error", "No sensor: No reply from address 247 at 9600 baud, Even parity."},
                  {"diagnosis", {{"kind", "silence"}, {"strayBytes", 0}, {"replyBytes", 0},
                                 {"parityErrors", 0}, {"framingErrors", 0},
                                 {"words", "No reply from address 247 at 9600 baud, Even "
                                           "parity."}}}}},
        JsonCase{"a reply one register short",
                 {.profile = 2, .fault = SensorFault::OneRegisterShort}, 3,
                 {{"address", 247}, {"baud", 9600}, {"parity", "even"}, {"sensor", false},
                  {"error", "No sensor: The sensor sends a reply of 3 registers to a request for 4: "
                            "it does not use either known register map."},
                  {"diagnosis", {{"kind", "wrong-length"}, {"strayBytes", 0}, {"replyBytes", 11},
                                 {"parityErrors", 0}, {"framingErrors", 0}, {"byteCount", 6},
                                 {"quantity", 4},
                                 {"words", "The sensor sends a reply of 3 registers to a request "
                                           "for 4: it does not use either known register "
                                           "map."}}}}}),
    CaseName<JsonCase>);
// clang-format on

using PollStarts = std::vector<std::chrono::steady_clock::time_point>;

// read --watch with the arguments given, interrupted (by SIGINT unless told) once the sensor
// has seen `polls` polls begin (or after ten seconds): its run, and when each poll's first
// request arrived.
class WatchFixture : public CliFixture {
protected:
    CliRun WatchUntil(SensorOptions options, const std::vector<std::string>& arguments,
                      std::size_t polls, PollStarts& pollStarts, int signal = SIGINT)
    {
        std::mutex mutex;
        options.onRequest = [&](const SensorRequest& request) {
            std::lock_guard lock(mutex);
            if (request.start == 100 || request.start == 0)
                pollStarts.push_back(std::chrono::steady_clock::now());
        };
        StartSensor(options);
        CliProcess watch(Arguments("read", arguments));
        EXPECT_TRUE(watch.Started());
        for (int i = 0; i < 200; ++i) {
            {
                std::lock_guard lock(mutex);
                if (pollStarts.size() >= polls)
                    break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        watch.Signal(signal);
        CliRun run = watch.Finish(std::chrono::seconds(5));
        // The sensor records no more once the program has gone.
        sensor.reset();
        return run;
    }
};

class ReadWatchTest : public WatchFixture, public testing::Test { };

// The window's cadence: ten 100 ms ticks between polls, the detector trying profile 2 a
// poll after profile 1 found nothing, and a JSON object for every poll, failed or not.
TEST_F(ReadWatchTest, PollsOnceASecondAsTheDetectorGoes)
{
    PollStarts pollStarts;
    const CliRun run = WatchUntil({.profile = 2, .values = {1.25, 0, 655.35}},
                                  {"--watch", "--json"}, 3, pollStarts);

    const Lines lines = run.OutLines();
    ASSERT_GE(lines.size(), 3u) << run.out;
    EXPECT_EQ(false, json::parse(lines[0])["sensor"]);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const json poll = json::parse(lines[i]);
        EXPECT_EQ(2, poll["profile"]) << lines[i];
        EXPECT_EQ("1.25  0.00  655.35", poll["text"]) << lines[i];
    }
    // Profile 1's registers are not a profile 2 sensor's.
    EXPECT_EQ(Lines{"No sensor: The sensor answers with exception 2 (illegal data address): it "
                    "does not use either known register map."},
              run.ErrLines());
    EXPECT_EQ(SIGINT, run.signal);

    for (std::size_t i = 1; i < pollStarts.size(); ++i) {
        const auto gap = pollStarts[i] - pollStarts[i - 1];
        EXPECT_GE(gap, std::chrono::milliseconds(1000));
        EXPECT_LE(gap, std::chrono::milliseconds(3000));
    }
}

struct IntervalCase {
    const char* name;
    SensorOptions sensor;
    const char* interval;
    std::chrono::milliseconds atLeast;  // from one poll's first request to the next one's
    std::chrono::milliseconds atMost;
};

void PrintTo(const IntervalCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReadIntervalTest : public WatchFixture, public testing::TestWithParam<IntervalCase> { };

// Start to start, and never sooner than a poll ends; every line stamped with the time.
TEST_P(ReadIntervalTest, PollsOnTheIntervalAndStampsEachLine)
{
    const IntervalCase& c = GetParam();
    PollStarts pollStarts;
    const CliRun run =
        WatchUntil(c.sensor, {"--watch", "--interval", c.interval, "--json"}, 4, pollStarts);

    const Lines lines = run.OutLines();
    ASSERT_GE(lines.size(), 3u) << run.out;
    const std::regex stamp(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const json poll = json::parse(line);
        // Profile 1 comes first, as in the window; a profile 2 sensor answers the next poll.
        if (i > 0) {
            EXPECT_EQ(true, poll["sensor"]) << line;
        }
        ASSERT_TRUE(poll["time"].is_string()) << line;
        EXPECT_TRUE(std::regex_match(poll["time"].get<std::string>(), stamp)) << line;
    }
    ASSERT_GE(pollStarts.size(), 3u);
    for (std::size_t i = 1; i < pollStarts.size(); ++i) {
        const auto gap = pollStarts[i] - pollStarts[i - 1];
        EXPECT_GE(gap, c.atLeast) << "poll " << i;
        EXPECT_LE(gap, c.atMost) << "poll " << i;
    }
}

// A profile 1 poll lasts its two 200 ms pauses and three exchanges.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cadences, ReadIntervalTest,
    testing::Values(
        IntervalCase{"profile 2 every half second", {.profile = 2}, "0.5",
                     std::chrono::milliseconds(480), std::chrono::milliseconds(900)},
        IntervalCase{"profile 1 longer than the interval: back to back", {}, "0.1",
                     std::chrono::milliseconds(400), std::chrono::milliseconds(900)}),
    CaseName<IntervalCase>);
// clang-format on

// read --csv: each poll a row of the record of readings, on the disk as it comes.
class ReadCsvTest : public WatchFixture, public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "read-csv-XXXXXX").string();
        ASSERT_NE(nullptr, mkdtemp(pattern.data()));
        folder = pattern;
        path = folder + "/readings.csv";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // The rows of a CSV text after its header, which must be the record's and come once.
    static std::vector<CsvRow> RowsOf(const std::string& text)
    {
        std::vector<CsvRow> rows;
        EXPECT_TRUE(ParseCsv(text, rows)) << text;
        EXPECT_FALSE(rows.empty()) << text;
        if (rows.empty())
            return rows;
        EXPECT_EQ(ReadingHeader(), rows.front());
        rows.erase(rows.begin());
        for (const CsvRow& row : rows) {
            EXPECT_EQ(ReadingHeader().size(), row.size()) << text;
            EXPECT_NE(ReadingHeader(), row) << "a second header:\n" << text;
        }
        return rows;
    }
    std::vector<CsvRow> RecordRows() const
    {
        std::string text, error;
        EXPECT_EQ(FileRead::Read, ReadWholeFile(path, text, error)) << error;
        return RowsOf(text);
    }

    std::string folder;
    std::string path;
};

// The local time with its offset and milliseconds, as the record stamps a row.
const std::regex LocalStamp(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d)");

// With --interval, a profile 2 sensor: the first poll's profile 1 request is refused with an
// exception, then every row holds the values; a second run continues the same record, and
// the terminal's text goes on as before.
TEST_F(ReadCsvTest, RecordsEveryPollOnTheIntervalAndContinues)
{
    PollStarts pollStarts;
    const SensorOptions sensor{.profile = 2, .values = {1.25, 0, 655.35}};
    const std::vector<std::string> arguments{"--watch", "--interval", "0.3", "--csv", path};
    CliRun run = WatchUntil(sensor, arguments, 4, pollStarts);
    EXPECT_EQ(SIGINT, run.signal);
    EXPECT_EQ(Lines(run.OutLines().size(), "profile 2: 1.25  0.00  655.35"), run.OutLines());

    std::vector<CsvRow> rows = RecordRows();
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ((CsvRow{"247", "9600", "Even", "", "", "", "", "exception"}),
              CsvRow(rows[0].begin() + 2, rows[0].end()));
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_EQ((CsvRow{"2", "1.25", "0.00", "655.35", ""}),
                  CsvRow(rows[i].begin() + 5, rows[i].end()));
    for (const CsvRow& row : rows) {
        EXPECT_TRUE(std::regex_match(row[0], LocalStamp)) << row[0];
        EXPECT_EQ(0u, row[1].rfind("/dev/pts/", 0)) << row[1];
    }
    // The polls come on the interval, and so do their rows.
    for (std::size_t i = 2; i < rows.size(); ++i)
        EXPECT_NE(rows[i - 1][0], rows[i][0]);

    const std::size_t before = rows.size();
    pollStarts.clear();
    run = WatchUntil(sensor, arguments, 2, pollStarts);
    rows = RecordRows();
    EXPECT_GE(rows.size(), before + 2);
}

// "-": the rows on standard output instead of the text, the failure still on standard error.
TEST_F(ReadCsvTest, StandardOutputCarriesTheRowsAlone)
{
    PollStarts pollStarts;
    const CliRun run = WatchUntil({.profile = 2, .values = {1.25, 0, 655.35}},
                                  {"--watch", "--interval", "0.3", "--csv", "-"}, 3, pollStarts);
    const std::vector<CsvRow> rows = RowsOf(run.out);
    ASSERT_GE(rows.size(), 2u) << run.out;
    EXPECT_EQ("exception", rows[0][9]);
    EXPECT_EQ("655.35", rows[1][8]);
    EXPECT_EQ(1u, run.ErrLines().size()) << run.err;
}

// Killed while it records at full speed: the record parses, and of the polls the sensor saw
// begin only the last may lack its row.
TEST_F(ReadCsvTest, AKilledProgramLosesAtMostThePollUnderWay)
{
    PollStarts pollStarts;
    const CliRun run = WatchUntil({.profile = 2}, {"--watch", "--interval", "0.05", "--csv", path},
                                  12, pollStarts, SIGKILL);
    EXPECT_EQ(SIGKILL, run.signal);
    const std::size_t rows = RecordRows().size();
    EXPECT_LE(rows, pollStarts.size());
    EXPECT_GE(rows + 1, pollStarts.size());
}

// A file that is not a record is refused before anything goes on the line, and left as it
// was; so is --csv - with --json, which would mix two kinds of line on standard output.
TEST_F(ReadCsvTest, RefusesAForeignFileAndTwoWritersOfStandardOutput)
{
    StartSensor({});
    const std::string foreign = "Kalibrierung;Wert\r\nA;1,5\r\n";
    std::string error;
    ASSERT_TRUE(ReplaceFileDurably(path, foreign, error)) << error;
    CliRun run = RunCli(Arguments("read", {"--watch", "--csv", path}));
    EXPECT_EQ(6, run.exitCode);
    EXPECT_EQ(Lines{path + " is not a record of readings: its first row is not the record's "
                           "header. Choose another file."},
              run.ErrLines());
    std::string text;
    ASSERT_EQ(FileRead::Read, ReadWholeFile(path, text, error));
    EXPECT_EQ(foreign, text);

    run = RunCli(Arguments("read", {"--csv", "-", "--json"}));
    EXPECT_EQ(1, run.exitCode);
    EXPECT_EQ(Lines{"--csv - and --json both write to standard output: choose one."},
              run.ErrLines());
    EXPECT_TRUE(sensor->Requests().empty());
}

}  // namespace
