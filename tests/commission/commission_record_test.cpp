// The record on the disk: a new one gets its header, every row goes in whole and quoted, a
// record opened again gives out none of its verified addresses, and a file that is not a
// record is refused and left as it was.
#include "commission_record.h"

#include "record_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The first line a new record must start with: one column per SensorRow field in order, each of
// the two settings split into address, baud and parity, and the line ending in CRLF.
constexpr const char* Header =
    "time,port,label,profile,arrival address,arrival baud,arrival parity,new address,new baud,"
    "new parity,result,value 1,value 2,value 3,version\r\n";

// path, folder, Put and Contents, used below, come from RecordFolderTest, which is given the file
// name record.csv.
class RecordTest : public RecordFolderTest {
protected:
    RecordTest()
        : RecordFolderTest("record.csv")
    {
    }

    // Builds a row going from arrival 247 at baud index 3, parity 1 to the given address at baud
    // index 4, parity 0. The expected text shows the record writing these as 9600 Even and 19200
    // None.
    static SensorRow Row(int address, const std::string& result, const std::string& label = "")
    {
        return {"2026-12-13T08:15:02+01:00",
                "ttyUSB0",
                label,
                1,
                {247, 3, 1},
                {address, 4, 0},
                result,
                {"21.500", "1.000", "-2.000"},
                "tarnwell-cli 0.1.0"};
    }
};

TEST_F(RecordTest, ANewRecordGetsItsHeaderAndEachRowWhole)
{
    CommissionRecord record;
    std::string error;
    // Opening a record that does not exist yet succeeds without creating the file; the file, with
    // its header, appears only at the first Add.
    ASSERT_TRUE(record.Open(path, error)) << error;
    EXPECT_FALSE(fs::exists(path));

    // The label holds a comma, quotes and a newline. The expected line shows it wrapped in quotes,
    // with each quote doubled and the newline kept inside.
    ASSERT_TRUE(record.Add(Row(1, VerifiedResult, "Tank 3, \"top\"\nleft"), error)) << error;
    ASSERT_TRUE(record.Add(Row(2, "failed: Set baudrate: Failed.; a write was sent"), error));

    EXPECT_EQ(std::string(Header) +
                  "2026-12-13T08:15:02+01:00,ttyUSB0,\"Tank 3, \"\"top\"\"\nleft\",1,247,9600,Even,"
                  "1,19200,None,verified,21.500,1.000,-2.000,tarnwell-cli 0.1.0\r\n"
                  "2026-12-13T08:15:02+01:00,ttyUSB0,,1,247,9600,Even,2,19200,None,failed: Set "
                  "baudrate: Failed.; a write was sent,21.500,1.000,-2.000,tarnwell-cli 0.1.0\r\n",
              Contents());
    // Only the verified row's address counts as given out; address 2's failed row is written but
    // gives nothing out.
    EXPECT_EQ(std::set<int>{1}, record.GivenOut());
    // Nothing is left beside the record.
    EXPECT_EQ(1, std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST_F(RecordTest, OpenedAgainItGivesOutOnlyVerifiedAddressesAndKeepsEveryByte)
{
    // Edited elsewhere: the last row has no line end.
    const std::string before = std::string(Header) +
        "t,p,,1,247,9600,Even,4,19200,None,verified,1,2,3,v\r\n"
        "t,p,,1,247,9600,Even,5,19200,None,failed: Set address: Failed.; a write was sent,,,,v";
    Put(before);

    CommissionRecord record;
    std::string error;
    ASSERT_TRUE(record.Open(path, error)) << error;
    // Address 5's failed row is read back but gives nothing out, so 5 can still be verified below.
    EXPECT_EQ(std::set<int>{4}, record.GivenOut());

    ASSERT_TRUE(record.Add(Row(5, VerifiedResult), error)) << error;
    const std::string after = Contents();
    // The rows already there are kept byte for byte, and a line end is supplied before the new row
    // so it does not run into the unterminated last line.
    EXPECT_EQ(before + "\r\n", after.substr(0, before.size() + 2));
    EXPECT_EQ((std::set<int>{4, 5}), record.GivenOut());
}

TEST_F(RecordTest, AFileThatIsNotARecordIsRefusedAndLeftAlone)
{
    // Two refusals: a file with a different header, and a record's header followed by a row with
    // only two fields.
    for (const std::string& text :
         {std::string("name,size\r\nx,1\r\n"), std::string(Header) + "a,b\r\n"}) {
        Put(text);
        CommissionRecord record;
        std::string error;
        EXPECT_FALSE(record.Open(path, error));
        // The message names the file, and Contents shows it untouched.
        EXPECT_NE(std::string::npos, error.find(path)) << error;
        EXPECT_EQ(text, Contents());
    }
}

TEST_F(RecordTest, ARecordThatCannotBeWrittenSaysWhy)
{
    CommissionRecord record;
    std::string error;
    // Open succeeds on a path inside a missing folder, so the failure only shows at the first Add;
    // afterwards no address is counted as given out.
    ASSERT_TRUE(record.Open((folder / "gone" / "record.csv").string(), error));
    EXPECT_FALSE(record.Add(Row(1, VerifiedResult), error));
    EXPECT_EQ("Cannot write the record " + (folder / "gone" / "record.csv").string() +
                  ": No such file or directory.",
              error);
    EXPECT_TRUE(record.GivenOut().empty());
}

struct ValuesCase {
    int profile;
    MeasurementSlots slots;
    int answered;
    std::array<std::string, 3> values;
};

TEST(ReadingValues, KeepThePointAndTheDisplaysDecimals)
{
    // 21.5, 1 and -2 as singles, low half first.
    const MeasurementSlots singles{0x0000, 0x41AC, 0x0000, 0x3F80, 0x0000, 0xC000};
    // Profile 1 reads the slots as singles, one value per request answered, and leaves the rest
    // empty. Profile 2 takes each of the first three registers as hundredths, so 65535 gives
    // 655.35; with one request answered all three values still come out, and the fourth slot shows
    // in none of them.
    for (const ValuesCase& c : {
             ValuesCase{1, singles, 3, {"21.500", "1.000", "-2.000"}},
             ValuesCase{1, singles, 1, {"21.500", "", ""}},
             ValuesCase{2, {125, 0, 65535, 9}, 1, {"1.25", "0.00", "655.35"}},
         }) {
        EXPECT_EQ(c.values, ReadingValues(c.profile, c.slots, c.answered));
    }
}

}  // namespace
