// The frame dump's decoding: each shape the master sends or reads, a bad CRC on a sensible
// frame, and bytes that fit no frame.
#include "frame_text.h"
#include "pty_pair.h"

#include <gtest/gtest.h>

TEST(FrameText, DecodesWhatTheLineCarries)
{
    // A reply that decodes sensibly, with the lowest bit of its last byte, the CRC's high byte,
    // flipped so that only the CRC fails.
    Bytes badReply = WithCrc({0xF7, 0x04, 0x04, 0x00, 0x15, 0x00, 0x2A});
    badReply.back() ^= 0x01;
    const auto sent = FrameDirection::Sent;
    const auto received = FrameDirection::Received;
    // Each case pairs a direction with bytes: the same nine-byte input-register reply decodes as a
    // reply when received but gives no frame when sent, and an exception cut to address and
    // function is named without reading further.
    const struct {
        FrameDirection direction;
        Bytes bytes;
        const char* decoded;
    } cases[] = {
        {sent, {0xF7, 0x04, 0x00, 0x64, 0x00, 0x02, 0x24, 0x82},
         "slave 247 read input registers 100-101, CRC good"},
        {sent, WithCrc({0xF7, 0x03, 0x02, 0x00, 0x00, 0x01}),
         "slave 247 read holding registers 512-512, CRC good"},
        {sent, {0x00, 0x10, 0x00, 0x00, 0x00, 0x01, 0x02, 0x00, 0x0A, 0x2B, 0xC7},
         "broadcast write registers 0-0 = 10, CRC good"},
        {received, WithCrc({0xF7, 0x04, 0x04, 0x00, 0x15, 0x00, 0x2A}),
         "slave 247 reply, input registers: 21 42, CRC good"},
        {received, badReply, "slave 247 reply, input registers: 21 42, CRC bad"},
        {received, WithCrc({0xF7, 0x10, 0x02, 0x00, 0x00, 0x01}),
         "slave 247 wrote registers 512-512, CRC good"},
        {received, WithCrc({0xF7, 0x84, 0x02}),
         "slave 247 exception 2 (illegal data address) to function 4, CRC good"},
        {received, {0xF7, 0x84}, "slave 247 exception to function 4, read no further"},
        {received, {0x00, 0x13, 0x37}, "3 bytes, no frame"},
        {received, {0xF7, 0x04, 0x04, 0x00}, "4 bytes, no frame"},
        {sent, WithCrc({0xF7, 0x04, 0x04, 0x00, 0x15, 0x00, 0x2A}), "9 bytes, no frame"},
    };
    for (const auto& c : cases) {
        // Tracing the expected text names the failing case in the output.
        SCOPED_TRACE(c.decoded);
        EXPECT_EQ(c.decoded, DecodeFrame(c.direction, c.bytes.data(), int(c.bytes.size())));
    }
}

TEST(FrameText, ALineGivesTimeGapDirectionAndBytes)
{
    const Bytes request{0xF7, 0x04, 0x00, 0x64, 0x00, 0x02, 0x24, 0x82};
    // The time is right-aligned to one decimal, the gap since the previous frame carries a sign,
    // and the direction, the bytes in hex and the decoded text follow.
    EXPECT_EQ("    1234.5 ms     +12.0  TX  F7 04 00 64 00 02 24 82   slave 247 read input "
              "registers 100-101, CRC good",
              FrameLine(1234.5, 12.0, FrameDirection::Sent, request.data(), 8));
}
