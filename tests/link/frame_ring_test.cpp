// The monitor's ring: frames come out in order, a reader that falls behind learns how many
// it missed, and a run longer than a frame is cut rather than overrun.
#include "frame_ring.h"

#include <gtest/gtest.h>

namespace {

std::vector<uint8_t> FirstBytes(const std::vector<FrameRing::Entry>& entries)
{
    std::vector<uint8_t> firsts;
    for (const auto& e : entries)
        firsts.push_back(e.bytes[0]);
    return firsts;
}

}  // namespace

TEST(FrameRing, AReaderGetsEachFrameOnceAndCountsWhatWasOverwritten)
{
    FrameRing ring(4);
    uint64_t next = ring.Written();
    std::vector<FrameRing::Entry> read;
    for (uint8_t b = 1; b <= 3; ++b)
        ring.Frame(FrameDirection::Sent, &b, 1);
    EXPECT_EQ(0u, ring.ReadFrom(next, read));
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3}), FirstBytes(read));
    EXPECT_EQ(0u, ring.ReadFrom(next, read)) << "nothing new";
    EXPECT_EQ(3u, read.size());

    read.clear();
    for (uint8_t b = 4; b <= 10; ++b)
        ring.Frame(FrameDirection::Received, &b, 1);
    EXPECT_EQ(3u, ring.ReadFrom(next, read)) << "4, 5 and 6 were overwritten";
    EXPECT_EQ((std::vector<uint8_t>{7, 8, 9, 10}), FirstBytes(read));
    EXPECT_EQ(FrameDirection::Received, read[0].direction);
}

TEST(FrameRing, KeepsAtMostAFramesLength)
{
    FrameRing ring(2);
    const std::vector<uint8_t> run(300, 0x55);
    ring.Frame(FrameDirection::Received, run.data(), int(run.size()));
    uint64_t next = 0;
    std::vector<FrameRing::Entry> read;
    ring.ReadFrom(next, read);
    ASSERT_EQ(1u, read.size());
    EXPECT_EQ(kMaxFrameLength, read[0].count);
}
