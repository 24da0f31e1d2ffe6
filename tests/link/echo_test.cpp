// The master against a far end that hands every request back before the reply, as a two-wire
// RS-485 transceiver that hears itself does: what passes for an echo and what does not.
#include "frame_text.h"
#include "line_tap.h"
#include "modbus_master.h"
#include "serial_port.h"
#include "pty_pair.h"

#include <gtest/gtest.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// What the far end sends once it has the whole request: each chunk after its pause.
struct Chunk {
    std::chrono::milliseconds after;
    Bytes bytes;
};

class ChunkedPeer {
public:
    ChunkedPeer(PtyPair& pty, size_t requestLength, std::vector<Chunk> chunks)
        : thread([&pty, requestLength, chunks = std::move(chunks)] {
            pty.ReadFromSlave(requestLength, 2s);
            for (const Chunk& chunk : chunks) {
                std::this_thread::sleep_for(chunk.after);
                pty.WriteToSlave(chunk.bytes);
            }
        })
    {
    }
    ~ChunkedPeer() { thread.join(); }

private:
    std::thread thread;
};

struct RecordingTap : LineTap {
    std::vector<FrameDirection> directions;
    void Frame(FrameDirection direction, const uint8_t*, int) override
    {
        directions.push_back(direction);
    }
};

Bytes Joined(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Changed(Bytes bytes, size_t at)
{
    bytes[at] ^= 0x01;
    return bytes;
}

class Echo : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.Ok());
        ASSERT_TRUE(port.Open(pty.SlavePath().c_str()));
        ASSERT_TRUE(port.Configure(9600, 2));
        master.SetTap(&tap);
    }
    PtyPair pty;
    SerialPort port;
    ModbusRtuMaster master{port, 1024, 1024};
    RecordingTap tap;
};

// Input registers 100-101 of 247, and their reply.
const Bytes kRead = {0xF7, 0x04, 0x00, 0x64, 0x00, 0x02, 0x24, 0x82};
const Bytes kReadReply = WithCrc({0xF7, 0x04, 0x04, 0x00, 0x01, 0x00, 0x02});
const uint8_t kTen[] = {0x00, 0x0A};
const Bytes kWrite = WithCrc({0xF7, 0x10, 0x02, 0x00, 0x00, 0x01, 0x02, 0x00, 0x0A});
const Bytes kWriteReply = WithCrc({0xF7, 0x10, 0x02, 0x00, 0x00, 0x01});
// A write to register 0x1815 whose reply's CRC is 02 3B: the reply is the request's first
// eight bytes, byte count and value's high byte included, and then stops.
const uint8_t kLookalikeValue[] = {0x3B, 0x00};
const Bytes kLookalikeWrite = WithCrc({0xF7, 0x10, 0x18, 0x15, 0x00, 0x01, 0x02, 0x3B, 0x00});
const Bytes kLookalikeReply = WithCrc({0xF7, 0x10, 0x18, 0x15, 0x00, 0x01});

}  // namespace

TEST_F(Echo, OnlyAWholeExactTimelyCopyOfTheRequestIsDropped)
{
    const auto read = [](ModbusRtuMaster& p) { return p.ReadInputRegisters(247, 100, 2); };
    const auto write = [](ModbusRtuMaster& p) {
        return p.WriteMultipleRegisters(247, 512, 1, kTen);
    };
    const auto lookalike = [](ModbusRtuMaster& p) {
        return p.WriteMultipleRegisters(247, 0x1815, 1, kLookalikeValue);
    };
    const Bytes firstHalf(kRead.begin(), kRead.begin() + 4);
    const struct {
        const char* what;
        std::function<bool(ModbusRtuMaster&)> call;
        Bytes request;
        std::vector<Chunk> chunks;
        bool ok;
        LineFault fault;
        bool echoed;
    } cases[] = {
        {"read: echo, then reply",
         read,
         kRead,
         {{0ms, Joined(kRead, kReadReply)}},
         true,
         LineFault::None,
         true},
        {"read: echo and reply apart",
         read,
         kRead,
         {{0ms, kRead}, {30ms, kReadReply}},
         true,
         LineFault::None,
         true},
        {"read: no echo", read, kRead, {{0ms, kReadReply}}, true, LineFault::None, false},
        {"read: the echo, then nothing",
         read,
         kRead,
         {{0ms, kRead}},
         false,
         LineFault::Silence,
         true},
        {"read: half an echo is the reply's start",
         read,
         kRead,
         {{0ms, Joined(firstHalf, kReadReply)}},
         false,
         LineFault::BadCrc,
         false},
        {"read: a copy with its CRC changed is no echo",
         read,
         kRead,
         {{0ms, Joined(Changed(kRead, 7), kReadReply)}},
         false,
         LineFault::BadCrc,
         false},
        {"read: a copy that comes after the margin is no echo",
         read,
         kRead,
         {{ModbusRtuMaster::EchoMargin + 100ms, Joined(kRead, kReadReply)}},
         false,
         LineFault::BadCrc,
         false},
        {"write: echo, then reply",
         write,
         kWrite,
         {{0ms, Joined(kWrite, kWriteReply)}},
         true,
         LineFault::None,
         true},
        {"write: a reply alone, its first six bytes the request's",
         write,
         kWrite,
         {{0ms, kWriteReply}},
         true,
         LineFault::None,
         false},
        {"write: a reply alone that is the request's first eight bytes",
         lookalike,
         kLookalikeWrite,
         {{0ms, kLookalikeReply}},
         true,
         LineFault::None,
         false},
        {"write: that reply after its echo",
         lookalike,
         kLookalikeWrite,
         {{0ms, Joined(kLookalikeWrite, kLookalikeReply)}},
         true,
         LineFault::None,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            ChunkedPeer peer(pty, c.request.size(), c.chunks);
            EXPECT_EQ(c.call(master), c.ok);
        }
        EXPECT_EQ(master.Diagnosis().fault, c.fault) << LineFaultName(master.Diagnosis().fault);
        EXPECT_EQ(master.Diagnosis().echoed, c.echoed);
        // Whatever the case left behind goes, as the port's close between ticks drops it.
        port.Close();
        tcflush(pty.Slave(), TCIFLUSH);
        ASSERT_TRUE(port.Open(pty.SlavePath().c_str()));
        ASSERT_TRUE(port.Configure(9600, 2));
    }
}

TEST_F(Echo, TheRegistersComeFromTheReplyAndTheMonitorSeesTheEchoMarked)
{
    {
        ChunkedPeer peer(pty, kRead.size(), {{0ms, Joined(kRead, kReadReply)}});
        ASSERT_TRUE(master.ReadInputRegisters(247, 100, 2));
    }
    EXPECT_EQ(master.GetRegister(0), 1);
    EXPECT_EQ(master.GetRegister(1), 2);
    EXPECT_EQ(tap.directions, (std::vector<FrameDirection>{
                                  FrameDirection::Sent, FrameDirection::Echo,
                                  FrameDirection::Received}));
    EXPECT_EQ(DecodeFrame(FrameDirection::Echo, kRead.data(), static_cast<int>(kRead.size())),
              "echo of slave 247 read input registers 100-101, CRC good: the adapter echoes what "
              "it sends");
    EXPECT_STREQ(DirectionText(FrameDirection::Echo), "RX");
}

TEST_F(Echo, ABroadcastsEchoIsDrainedBeforeTheNextRequest)
{
    // The value is the next slave's address: an echo left in the input would be synchronised
    // on, and its CRC taken for the reply's function.
    const uint8_t value[] = {0x00, 0xF7};
    const Bytes broadcast = WithCrc({0x00, 0x10, 0x00, 0x00, 0x00, 0x01, 0x02, 0x00, 0xF7});
    {
        ChunkedPeer peer(pty, broadcast.size(), {{0ms, broadcast}});
        ASSERT_TRUE(master.WriteMultipleRegisters(0, 0, 1, value));
        EXPECT_TRUE(master.Diagnosis().echoed);
    }
    ChunkedPeer peer(pty, kRead.size(), {{0ms, Joined(kRead, kReadReply)}});
    EXPECT_TRUE(master.ReadInputRegisters(247, 100, 2)) << LineFaultName(master.Diagnosis().fault);
}

TEST_F(Echo, AProbeHearsTheReplyBehindTheEchoAndSilenceBehindItAlone)
{
    const struct {
        const char* what;
        std::vector<Chunk> chunks;
        ModbusRtuMaster::ProbeReply reply;
    } cases[] = {
        {"echo, then reply",
         {{0ms, kRead}, {20ms, kReadReply}},
         ModbusRtuMaster::ProbeReply::Answered},
        {"the echo alone", {{0ms, kRead}}, ModbusRtuMaster::ProbeReply::Silent},
        {"no echo", {{10ms, kReadReply}}, ModbusRtuMaster::ProbeReply::Answered},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChunkedPeer peer(pty, kRead.size(), c.chunks);
        EXPECT_EQ(master.ProbeInputRegisters(247, 100, 2, 100), c.reply);
    }
}

TEST_F(Echo, ASilentProbeWaitsNoLongerThanItsAnswerTimeForAnEcho)
{
    // Thousands of probes of a search meet silence: an answer time shorter than the echo's
    // margin must still bound each of them.
    const auto ms = MillisecondsOf([&] {
        EXPECT_EQ(master.ProbeInputRegisters(247, 100, 2, 20), ModbusRtuMaster::ProbeReply::Silent);
    });
    EXPECT_GE(ms, 20);
    EXPECT_LT(ms, 20 + ModbusRtuMaster::EchoMargin.count());
}

TEST_F(Echo, ASilentSlaveIsGivenUpOnNoLaterThanWithoutAnEchoCheck)
{
    // The first byte's wait at 9600 baud: 132 + 200 ms, from the request's end. The wait for
    // an echo that never comes is a part of it, not a wait before it.
    const PortTimeouts timeouts = PortTimeouts::ForBaud(9600);
    const auto firstByte =
        std::chrono::milliseconds(timeouts.readTotalMultiplier + timeouts.readTotalConstant);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(master.ReadInputRegisters(247, 100, 2));
    const auto failedAt = std::chrono::steady_clock::now();
    EXPECT_EQ(master.Diagnosis().fault, LineFault::Silence);
    EXPECT_GE(failedAt - start, firstByte - 2ms);  // the check rounds its wait up to a ms
    EXPECT_LT(failedAt - port.LineClearAt(), firstByte + ModbusRtuMaster::EchoMargin / 2);
}

TEST_F(Echo, WhatAnExceptionReplyLeftBehindDoesNotHideTheNextEcho)
{
    // The master reads an exception reply to its function byte; the code and CRC stay in the
    // input until the next request.
    {
        ChunkedPeer peer(pty, kRead.size(), {{0ms, Joined(kRead, WithCrc({0xF7, 0x84, 0x02}))}});
        EXPECT_FALSE(master.ReadInputRegisters(247, 100, 2));
    }
    EXPECT_EQ(master.Diagnosis().fault, LineFault::Exception);
    ChunkedPeer peer(pty, kRead.size(), {{0ms, Joined(kRead, kReadReply)}});
    EXPECT_TRUE(master.ReadInputRegisters(247, 100, 2)) << LineFaultName(master.Diagnosis().fault);
    EXPECT_TRUE(master.Diagnosis().echoed);
}

// The slave hears the request's end no sooner than the master hears its echo's, so what
// counts from the request's end (a probe's answer time, the pause after a write) counts
// from there, though the write reckoned its end earlier.
TEST_F(Echo, TheRequestsEndOnTheWireMovesToTheEchosEnd)
{
    std::chrono::steady_clock::time_point echoSent;
    std::thread peer([&] {
        pty.ReadFromSlave(kRead.size(), 2s);
        std::this_thread::sleep_for(30ms);
        echoSent = std::chrono::steady_clock::now();
        pty.WriteToSlave(kRead);
        pty.WriteToSlave(kReadReply);
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(master.ReadInputRegisters(247, 100, 2));
    peer.join();
    EXPECT_TRUE(master.Diagnosis().echoed);
    EXPECT_GE(port.LineClearAt(), echoSent);
    EXPECT_GE(port.LineClearAt() - start, 30ms);
}
