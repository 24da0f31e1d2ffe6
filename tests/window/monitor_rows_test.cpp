// The line monitor's rows without a window: which frames become rows, what each column and
// Copy all's line say, the row for frames the ring lost, and the cap on rows kept open long.
#include "monitor_rows.h"

#include "frame_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A frame's first two bytes number it, so the rows name the frames they show.
void SendNumbered(FrameRing& ring, int number)
{
    const uint8_t frame[2] = {static_cast<uint8_t>(number >> 8),
                              static_cast<uint8_t>(number & 0xFF)};
    ring.Frame(FrameDirection::Received, frame, 2);
}

std::string NumberedHex(int number)
{
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X %02X", number >> 8, number & 0xFF);
    return hex;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

double Parsed(const std::string& tenths)
{
    return std::stod(tenths);
}

// "123.4": digits, a point, one digit.
bool OneDecimal(const std::string& text)
{
    const auto point = text.find('.');
    return point != std::string::npos && point > 0 && point + 2 == text.size() &&
        text.find_first_not_of("0123456789.") == std::string::npos;
}

TEST(MonitorRows, EachFrameIsARowOfItsColumnsAndALineOfItsText)
{
    const struct {
        const char* what;
        FrameDirection direction;
        std::vector<uint8_t> bytes;
        const char* direction_text;
        const char* hex;
    } frames[] = {
        {"a poll", FrameDirection::Sent, {0xF7, 0x04, 0x00, 0x64, 0x00, 0x02, 0x24, 0x82}, "TX",
         "F7 04 00 64 00 02 24 82"},
        {"its reply", FrameDirection::Received,
         {0xF7, 0x04, 0x04, 0x00, 0x00, 0x41, 0xAC, 0x00, 0x00}, "RX",
         "F7 04 04 00 00 41 AC 00 00"},
        {"bytes that form no frame", FrameDirection::Received, {0x00, 0xFF, 0x13}, "RX",
         "00 FF 13"},
        {"nothing at all", FrameDirection::Received, {}, "RX", ""},
    };
    FrameRing ring;
    const auto opened = Clock::now();
    MonitorRows rows(ring, opened);
    // Apart in time, so a gap measured from the wrong frame shows.
    for (const auto& f : frames) {
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        ring.Frame(f.direction, f.bytes.data(), static_cast<int>(f.bytes.size()));
    }
    EXPECT_EQ(rows.Pull(), std::size(frames));
    ASSERT_EQ(rows.Count(), std::size(frames));

    const std::vector<std::string> lines = Lines(rows.AllText());
    ASSERT_EQ(lines.size(), std::size(frames));
    double since = 0;
    for (std::size_t i = 0; i < std::size(frames); ++i) {
        const auto& f = frames[i];
        SCOPED_TRACE(f.what);
        const MonitorRow& row = rows.Row(i);
        EXPECT_EQ(row.Text(MonitorColumn::Direction), f.direction_text);
        EXPECT_EQ(row.Text(MonitorColumn::Bytes), f.hex);
        EXPECT_EQ(row.Text(MonitorColumn::Meaning),
                  DecodeFrame(f.direction, f.bytes.data(), static_cast<int>(f.bytes.size())));
        // Times since the opening, and the gap to the frame before or, for the first, to the
        // opening: each row's time is the one before plus its gap.
        EXPECT_TRUE(OneDecimal(row.Text(MonitorColumn::Since))) << row.Text(MonitorColumn::Since);
        EXPECT_TRUE(OneDecimal(row.Text(MonitorColumn::Gap))) << row.Text(MonitorColumn::Gap);
        EXPECT_GE(Parsed(row.Text(MonitorColumn::Gap)), 15.0);
        EXPECT_NEAR(Parsed(row.Text(MonitorColumn::Since)),
                    since + Parsed(row.Text(MonitorColumn::Gap)), 0.11);
        since = Parsed(row.Text(MonitorColumn::Since));
        // Copy all gives the command line's --verbose line of the same frame.
        EXPECT_EQ(row.line, lines[i]);
        EXPECT_EQ(row.line,
                  FrameLine(since, Parsed(row.Text(MonitorColumn::Gap)), f.direction,
                            f.bytes.data(), static_cast<int>(f.bytes.size())));
    }
}

TEST(MonitorRows, ShowsOnlyWhatTheLineCarriesAfterTheOpeningOrAClear)
{
    FrameRing ring;
    SendNumbered(ring, 1);
    MonitorRows rows(ring, Clock::now());
    EXPECT_EQ(rows.Pull(), 0u);
    EXPECT_EQ(rows.AllText(), "");

    SendNumbered(ring, 2);
    EXPECT_EQ(rows.Pull(), 1u);
    EXPECT_EQ(rows.Pull(), 0u) << "a frame shown twice";
    const double before = Parsed(rows.Row(0).Text(MonitorColumn::Since));

    rows.Clear();
    EXPECT_EQ(rows.Count(), 0u);
    EXPECT_EQ(rows.AllText(), "");
    SendNumbered(ring, 3);
    EXPECT_EQ(rows.Pull(), 1u);
    ASSERT_EQ(rows.Count(), 1u);
    EXPECT_EQ(rows.Row(0).Text(MonitorColumn::Bytes), NumberedHex(3));
    // Still counted from the opening, not from the clear.
    EXPECT_GE(Parsed(rows.Row(0).Text(MonitorColumn::Since)), before);
}

// Frames the ring overwrote before a pull read them become one row that counts them, ahead
// of the frames it still held.
TEST(MonitorRows, FramesTheRingLostBecomeOneRowCountingThem)
{
    const struct {
        int capacity;
        int sent;
        int lost;
    } cases[] = {
        {4, 4, 0},
        {4, 5, 1},
        {4, 1000, 996},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        FrameRing ring(c.capacity);
        MonitorRows rows(ring, Clock::now());
        for (int n = 0; n < c.sent; ++n)
            SendNumbered(ring, n);
        const std::size_t kept = c.sent - c.lost;
        const std::size_t lostRows = c.lost > 0 ? 1 : 0;
        EXPECT_EQ(rows.Pull(), kept + lostRows);
        ASSERT_EQ(rows.Count(), kept + lostRows);
        const std::vector<std::string> lines = Lines(rows.AllText());
        ASSERT_EQ(lines.size(), rows.Count());
        if (c.lost > 0) {
            const MonitorRow& row = rows.Row(0);
            const std::string words = std::to_string(c.lost) +
                " frames came and went while the monitor did not look";
            EXPECT_EQ(row.Text(MonitorColumn::Meaning), words);
            EXPECT_EQ(lines[0], words);
            for (MonitorColumn empty : {MonitorColumn::Since, MonitorColumn::Gap,
                                        MonitorColumn::Direction, MonitorColumn::Bytes})
                EXPECT_EQ(row.Text(empty), "");
        }
        EXPECT_EQ(rows.Row(lostRows).Text(MonitorColumn::Bytes), NumberedHex(c.lost));
        EXPECT_EQ(rows.Row(rows.Count() - 1).Text(MonitorColumn::Bytes), NumberedHex(c.sent - 1));
    }
}

// Left open on a busy line, the monitor keeps the newest rows and as many lines for Copy all,
// whether they come in small pulls or in one larger than the cap.
TEST(MonitorRows, KeepsTheNewestRowsOnly)
{
    constexpr int max = static_cast<int>(MonitorRows::MaxRows);
    const struct {
        int total;
        int batch;  // frames between two pulls
    } cases[] = {
        {max, 1000},
        {max + 1, 1000},
        {max + 1500, 1000},
        {max + 5000, max + 5000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << " frames, " << c.batch << " a pull");
        FrameRing ring(c.batch);  // just large enough: no frame is lost between two pulls
        MonitorRows rows(ring, Clock::now());
        for (int sent = 0; sent < c.total;) {
            const int end = std::min(c.total, sent + c.batch);
            const int batch = end - sent;
            for (; sent < end; ++sent)
                SendNumbered(ring, sent);
            ASSERT_EQ(rows.Pull(), static_cast<std::size_t>(batch));
            ASSERT_EQ(rows.Count(), static_cast<std::size_t>(std::min(sent, max)));
            ASSERT_EQ(rows.Row(rows.Count() - 1).Text(MonitorColumn::Bytes), NumberedHex(sent - 1));
        }
        EXPECT_EQ(rows.Row(0).Text(MonitorColumn::Bytes), NumberedHex(c.total - max));
        const std::vector<std::string> lines = Lines(rows.AllText());
        ASSERT_EQ(lines.size(), MonitorRows::MaxRows);
        EXPECT_EQ(lines.front(), rows.Row(0).line);
        EXPECT_EQ(lines.back(), rows.Row(rows.Count() - 1).line);
    }
}

}  // namespace
