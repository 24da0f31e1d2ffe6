// The record of readings on the disk: each poll's row as spreadsheets read it whatever the
// locale, a new record's header, a record continued after a crash tore its last row, a file
// that is not a record left alone, a folder that cannot be written and a disk that fills,
// and a process killed while it records.
#include "reading_record.h"

#include "local_time_stamp.h"
#include "numeric_locale.h"
#include "record_folder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>

namespace {

namespace fs = std::filesystem;
using std::chrono::system_clock;

constexpr const char* Header =
    "time,port,address,baud,parity,profile,value 1,value 2,value 3,diagnosis\r\n";

// The singles 21.5, 1 and -2 as a profile 1 sensor sends them, low half first.
constexpr MeasurementSlots Profile1Slots{0x0000, 0x41AC, 0x0000, 0x3F80, 0x0000, 0xC000};

Reading Answered(int profile, MeasurementSlots slots, int requests)
{
    Reading reading;
    reading.port = "/dev/ttyUSB0";
    reading.address = 247;
    reading.baudIndex = 3;
    reading.parityIndex = 1;
    reading.answered = true;
    reading.profile = profile;
    reading.registers = slots;
    reading.requestsAnswered = requests;
    return reading;
}

Reading NoSensor(std::optional<LineFault> fault)
{
    Reading reading = Answered(0, {}, 0);
    reading.answered = false;
    if (fault)
        reading.failure = LineDiagnosis{.fault = *fault};
    return reading;
}

struct FieldsCase {
    const char* name;
    Reading reading;
    CsvRow fields;  // after the time
};

class ReadingFieldsTest : public testing::TestWithParam<FieldsCase> { };

TEST_P(ReadingFieldsTest, HoldTheSettingsAndTheValuesOrTheKind)
{
    const CsvRow fields = ReadingFields(GetParam().reading);
    ASSERT_EQ(ReadingHeader().size(), fields.size());
    EXPECT_EQ(GetParam().fields, CsvRow(fields.begin() + 1, fields.end()));
}

INSTANTIATE_TEST_SUITE_P(
    Polls, ReadingFieldsTest,
    testing::Values(
        FieldsCase{"profile_1", Answered(1, Profile1Slots, 3),
                   {"/dev/ttyUSB0", "247", "9600", "Even", "1", "21.500", "1.000", "-2.000", ""}},
        // The sensor stopped answering after the first request: no value is made up.
        FieldsCase{"profile_1_partial", Answered(1, Profile1Slots, 1),
                   {"/dev/ttyUSB0", "247", "9600", "Even", "1", "21.500", "", "", ""}},
        FieldsCase{"profile_1_not_a_number", Answered(1, {0, 0x7FC0, 0, 0x7F80, 0, 0xFF80}, 3),
                   {"/dev/ttyUSB0", "247", "9600", "Even", "1", "NAN", "INF", "-INF", ""}},
        FieldsCase{"profile_2", Answered(2, {2150, 7, 0, 0, 0, 0}, 1),
                   {"/dev/ttyUSB0", "247", "9600", "Even", "2", "21.50", "0.07", "0.00", ""}},
        FieldsCase{"silence", NoSensor(LineFault::Silence),
                   {"/dev/ttyUSB0", "247", "9600", "Even", "", "", "", "", "silence"}},
        FieldsCase{"bad_crc", NoSensor(LineFault::BadCrc),
                   {"/dev/ttyUSB0", "247", "9600", "Even", "", "", "", "", "bad-crc"}},
        FieldsCase{"port_unusable", NoSensor(std::nullopt),
                   {"/dev/ttyUSB0", "247", "9600", "Even", "", "", "", "", "port-unusable"}},
        // A window with no baud rate or parity chosen polls a port it cannot configure.
        FieldsCase{"nothing_chosen", [] {
                       Reading r = NoSensor(std::nullopt);
                       r.baudIndex = -1;
                       r.parityIndex = 3;
                       return r;
                   }(),
                   {"/dev/ttyUSB0", "247", "", "", "", "", "", "", "port-unusable"}}),
    [](const testing::TestParamInfo<FieldsCase>& info) { return info.param.name; });

// Time zones as POSIX TZ strings, so no zone database is needed.
struct ZoneCase {
    const char* tz;
    const char* stamp;
};

class ReadingTimeTest : public testing::TestWithParam<ZoneCase> {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("TZ");
        previous = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("TZ", GetParam().tz, 1);
        tzset();
    }
    void TearDown() override
    {
        if (previous)
            setenv("TZ", previous->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    std::optional<std::string> previous;
};

TEST_P(ReadingTimeTest, IsLocalWithTheOffsetAndTheMilliseconds)
{
    // 2026-12-13T07:15:02.999Z, a time_t that does not round up to the next second.
    Reading reading = NoSensor(LineFault::Silence);
    reading.time = system_clock::time_point(std::chrono::milliseconds(1797146102999LL));
    EXPECT_EQ(GetParam().stamp, ReadingFields(reading)[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Zones, ReadingTimeTest,
    testing::Values(ZoneCase{"UTC0", "2026-12-13T07:15:02.999+00:00"},
                    ZoneCase{"CET-1CEST,M3.5.0,M10.5.0/3", "2026-12-13T08:15:02.999+01:00"},
                    ZoneCase{"NST3:30NDT,M3.2.0,M11.1.0", "2026-12-13T03:45:02.999-03:30"}));

// A German PC writes decimal commas; the record's values keep their point, so each value
// stays one field of the CSV.
TEST(ReadingRow, KeepsThePointInACommaLocale)
{
    const ScopedNumericLocale german("de_DE.UTF-8");
    if (!german.Active())
        GTEST_SKIP() << "no de_DE locale and no localedef to compile one";
    const std::string line = CsvLine(ReadingFields(Answered(1, Profile1Slots, 3)));
    EXPECT_NE(std::string::npos, line.find(",21.500,1.000,-2.000,")) << line;
    std::vector<CsvRow> rows;
    ASSERT_TRUE(ParseCsv(line, rows));
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ(ReadingHeader().size(), rows[0].size());
}

class ReadingRecordTest : public RecordFolderTest {
protected:
    ReadingRecordTest()
        : RecordFolderTest("readings.csv")
    {
    }
    void TearDown() override
    {
        if (mounted)
            umount(folder.c_str());
        RecordFolderTest::TearDown();
    }

    // The record's rows after its header, each of every column; fails the test otherwise.
    std::vector<CsvRow> Rows() const
    {
        std::vector<CsvRow> rows;
        const std::string text = Contents();
        EXPECT_TRUE(ParseCsv(text, rows)) << text;
        EXPECT_FALSE(rows.empty());
        if (rows.empty())
            return rows;
        EXPECT_EQ(ReadingHeader(), rows.front());
        for (const CsvRow& row : rows)
            EXPECT_EQ(ReadingHeader().size(), row.size());
        rows.erase(rows.begin());
        return rows;
    }
    // A tmpfs of size at the folder; false when this process may not mount one.
    bool MountTmpfs(const char* options, unsigned long flags = 0)
    {
        mounted = mount("tmpfs", folder.c_str(), "tmpfs", flags, options) == 0;
        return mounted;
    }

    bool mounted = false;
};

TEST_F(ReadingRecordTest, ANewRecordHasItsHeaderOnTheDiskAtOnce)
{
    ReadingRecord record;
    std::string error;
    ASSERT_TRUE(record.Start(path, error)) << error;
    EXPECT_TRUE(record.Recording());
    EXPECT_EQ(Header, Contents());
    ASSERT_TRUE(record.Add(Answered(2, {2150, 7, 0, 0, 0, 0}, 1), error)) << error;
    ASSERT_TRUE(record.Add(NoSensor(LineFault::Silence), error)) << error;
    const std::vector<CsvRow> rows = Rows();
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ("21.50", rows[0][6]);
    EXPECT_EQ("silence", rows[1][9]);
}

TEST_F(ReadingRecordTest, ARecordIsContinuedWithItsHeaderOnce)
{
    const std::string earlier = std::string(Header) +
        "2026-12-12T17:00:00.000+01:00,/dev/ttyUSB0,247,9600,Even,,,,,silence\r\n";
    // An empty file, as a file dialog may leave one, is begun as a new record.
    struct Case {
        const char* name;
        std::string before;
        std::string kept;
    };
    for (const Case& c : {Case{"empty", "", Header}, Case{"whole rows", earlier, earlier},
                          // The end of a row a crash tore off is cut away, quote and all.
                          Case{"torn row", earlier + "2026-12-12T17:00:01.000+01:00,\"/dev/tt",
                               earlier}}) {
        SCOPED_TRACE(c.name);
        Put(c.before);
        ReadingRecord record;
        std::string error;
        ASSERT_TRUE(record.Start(path, error)) << error;
        EXPECT_EQ(c.kept, Contents());
        ASSERT_TRUE(record.Add(NoSensor(LineFault::Noise), error)) << error;
        record.Stop();
        const std::string text = Contents();
        ASSERT_EQ(0u, text.rfind(c.kept, 0));
        std::vector<CsvRow> added;
        ASSERT_TRUE(ParseCsv(text.substr(c.kept.size()), added));
        ASSERT_EQ(1u, added.size());
        EXPECT_EQ("noise", added[0][9]);
    }
}

TEST_F(ReadingRecordTest, AFileThatIsNotARecordIsRefusedAndLeftAsItWas)
{
    for (const std::string& foreign :
         {std::string("time,port,label,profile,arrival address,arrival baud,arrival parity,new "
                      "address,new baud,new parity,result,value 1,value 2,value 3,version\r\n"),
          std::string("Quarterly figures\nno line break at the end"),
          std::string("time,port,address"),  // a header cut short is not the record's
          std::string("\x89PNG\r\n\x1a\n", 8)}) {
        SCOPED_TRACE(foreign);
        Put(foreign);
        ReadingRecord record;
        std::string error;
        EXPECT_FALSE(record.Start(path, error));
        EXPECT_FALSE(record.Recording());
        EXPECT_EQ(path + " is not a record of readings: its first row is not the record's "
                         "header. Choose another file.",
                  error);
        EXPECT_EQ(foreign, Contents());
    }
}

TEST_F(ReadingRecordTest, AFolderThatCannotBeWrittenIsSaidInWords)
{
    // The superuser writes into any folder its mode forbids, so it gets one of a read-only
    // file system instead.
    std::string reason = "Permission denied";
    if (geteuid() == 0) {
        if (!MountTmpfs("size=16k", MS_RDONLY))
            GTEST_SKIP() << "mounting a read-only tmpfs is not permitted: " << std::strerror(errno);
        reason = "Read-only file system";
    } else {
        ASSERT_EQ(0, chmod(folder.c_str(), 0555));
    }
    ReadingRecord record;
    std::string error;
    EXPECT_FALSE(record.Start(path, error));
    EXPECT_FALSE(record.Recording());
    EXPECT_EQ("Cannot write the record " + path + ": " + reason + ". Recording has stopped.",
              error);
    EXPECT_FALSE(fs::exists(path));
    chmod(folder.c_str(), 0755);
}

TEST_F(ReadingRecordTest, AFullDiskStopsTheRecordAfterItsLastWholeRow)
{
    if (!MountTmpfs("size=16k"))
        GTEST_SKIP() << "mounting a 16 KiB tmpfs is not permitted: " << std::strerror(errno);
    ReadingRecord record;
    std::string error;
    ASSERT_TRUE(record.Start(path, error)) << error;
    std::size_t added = 0;
    Reading reading = Answered(1, Profile1Slots, 3);
    while (record.Add(reading, error)) {
        ++added;
        ASSERT_LT(added, 1000u) << "16 KiB took a thousand rows";
    }
    EXPECT_FALSE(record.Recording());
    EXPECT_EQ("Cannot write the record " + path + ": No space left on device. Recording has "
              "stopped.",
              error);
    // Every row that was added is there, whole, and no part of the one that failed.
    EXPECT_GT(added, 10u);
    EXPECT_EQ(added, Rows().size());
}

// A process recording as fast as it can is killed at some moment: every row it was told is
// on the disk is there, the file parses, and only a row under way may be missing.
TEST_F(ReadingRecordTest, AKilledProcessLosesAtMostTheRowUnderWay)
{
    int confirmations[2];
    ASSERT_EQ(0, pipe(confirmations));
    const pid_t child = fork();
    ASSERT_NE(-1, child);
    if (child == 0) {
        close(confirmations[0]);
        ReadingRecord record;
        std::string error;
        if (!record.Start(path, error))
            _exit(1);
        // A port name to quote, so a torn row would leave a quote open.
        Reading reading = Answered(1, Profile1Slots, 3);
        reading.port = "/dev/serial/by-id/usb-\"RS485\",adapter";
        for (;;) {
            reading.time = system_clock::now();
            if (!record.Add(reading, error) || write(confirmations[1], "+", 1) != 1)
                _exit(1);
        }
    }
    close(confirmations[1]);
    usleep(300 * 1000);
    ASSERT_EQ(0, kill(child, SIGKILL));
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFSIGNALED(status)) << "the recording child ended by itself";
    std::size_t confirmed = 0;
    char chunk[4096];
    for (ssize_t n; (n = read(confirmations[0], chunk, sizeof chunk)) > 0;)
        confirmed += static_cast<std::size_t>(n);
    close(confirmations[0]);
    const std::size_t rows = Rows().size();
    EXPECT_GT(confirmed, 0u);
    EXPECT_GE(rows, confirmed);
    EXPECT_LE(rows, confirmed + 1);
}

}  // namespace
