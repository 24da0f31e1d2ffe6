// What the search needs of the line, against a scripted peer on a pseudo-terminal: the probe
// with its own answer time, silence with late bytes dropped, and parity checked on input.
#include "line_interrupt.h"
#include "modbus_master.h"
#include "serial_port.h"
#include "pty_pair.h"

#include <gtest/gtest.h>
#include <termios.h>

#include <atomic>
#include <thread>

namespace {

using ProbeReply = ModbusRtuMaster::ProbeReply;
using namespace std::chrono_literals;

constexpr uint8_t EvenParityCode = 2;

class SearchLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pair.Ok());
        ASSERT_TRUE(port.Open(pair.SlavePath().c_str()));
        ASSERT_TRUE(port.Configure(9600, EvenParityCode));
    }

    PtyPair pair;
    SerialPort port;
    ModbusRtuMaster master{port, 1024, 1024};
};

struct ProbeCase {
    const char* name;
    Bytes reply;  // what the peer sends back; empty for nothing
    ProbeReply expected;
};

void PrintTo(const ProbeCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProbeTest : public SearchLineTest, public ::testing::WithParamInterface<ProbeCase> { };

TEST_P(ProbeTest, ClassifiesTheReply)
{
    const ProbeCase& c = GetParam();
    std::thread peer([&] {
        if (pair.ReadFromSlave(8, 1000ms).size() == 8 && !c.reply.empty())
            pair.WriteToSlave(c.reply);
    });
    const ProbeReply reply = master.ProbeInputRegisters(37, 100, 2, 200);
    peer.join();
    EXPECT_EQ(c.expected, reply);
}

const Bytes GoodReply = WithCrc({37, 4, 4, 0x00, 0x00, 0x41, 0xAC});

INSTANTIATE_TEST_SUITE_P(
    Replies, ProbeTest,
    ::testing::Values(
        ProbeCase{"Normal", GoodReply, ProbeReply::Answered},
        ProbeCase{"ExceptionIsAnAnswer", WithCrc({37, 0x84, 2}), ProbeReply::Answered},
        ProbeCase{"AfterNoise",
                  [] {
                      Bytes bytes{0x00, 0xFF, 0x13};
                      bytes.insert(bytes.end(), GoodReply.begin(), GoodReply.end());
                      return bytes;
                  }(),
                  ProbeReply::Answered},
        ProbeCase{"BadCrc",
                  [] {
                      Bytes bytes = GoodReply;
                      bytes.back() ^= 0x01;
                      return bytes;
                  }(),
                  ProbeReply::Garbled},
        ProbeCase{"WrongFunction", WithCrc({37, 3, 2, 0, 0}), ProbeReply::Garbled},
        // Whole and sound, but of one register where two were asked for: a late reply to
        // another request, or a device of another kind.
        ProbeCase{"AnotherNumberOfRegisters", WithCrc({37, 4, 2, 0x41, 0xAC}), ProbeReply::Garbled},
        ProbeCase{"TornReply", Bytes{37, 4, 4, 0x00}, ProbeReply::Garbled},
        ProbeCase{"OtherSlaveOnly", WithCrc({38, 4, 4, 0, 0, 0, 0}), ProbeReply::Silent},
        ProbeCase{"Nothing", Bytes{}, ProbeReply::Silent}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SearchLineTest, SilenceLastsTheAnswerTimeFromTheRequestNotTheConfiguredTimeOut)
{
    size_t requestBytes = 0;
    std::thread peer([&] { requestBytes = pair.ReadFromSlave(8, 1000ms).size(); });
    ProbeReply reply{};
    const long long ms = MillisecondsOf([&] { reply = master.ProbeInputRegisters(37, 100, 2, 40); });
    peer.join();
    EXPECT_EQ(ProbeReply::Silent, reply);
    EXPECT_GE(ms, 40);
    EXPECT_LT(ms, 200);  // 9600 baud's own wait for a byte is 332 ms
    EXPECT_EQ(8u, requestBytes);
}

// A wire takes each byte's time: the far end hears the request its bytes' time after it was
// written, and its reply comes a byte per character time. A pseudo-terminal hands the bytes
// over at once, so the peer here waits as long as the wire would have taken.
TEST(ProbeOnAWire, TheAnswerTimeCountsFromTheRequestsEndOnTheWire)
{
    using Clock = std::chrono::steady_clock;
    const Bytes reply = WithCrc({37, 4, 4, 0x00, 0x00, 0x41, 0xAC});
    const struct {
        const char* what;
        unsigned baud;
        uint8_t parityCode;
        unsigned answerMs;
        int replyAfterMs;  // after the request's end on the wire; -1 for none
        ProbeReply expected;
        long long atLeastMs, belowMs;
    } cases[] = {
        // The request's 8 bytes take 73.3 ms at 1200 baud with a parity bit, 2.3 ms at 38400.
        {"silence at 1200 baud", 1200, EvenParityCode, 20, -1, ProbeReply::Silent, 93, 400},
        {"silence at 38400 baud", 38400, EvenParityCode, 20, -1, ProbeReply::Silent, 22, 200},
        // 66.7 ms of request, 48 ms of silence and 75 ms of reply at 1200 baud 8N1: the first
        // byte is in 123 ms after the write, within the answer time only from the wire's end.
        {"a reply 48 ms after the request at 1200 baud", 1200, 0, 100, 48, ProbeReply::Answered,
         189, 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PtyPair pair;
        ASSERT_TRUE(pair.Ok());
        SerialPort port;
        ModbusRtuMaster master{port, 1024, 1024};
        ASSERT_TRUE(port.Open(pair.SlavePath().c_str()));
        ASSERT_TRUE(port.Configure(c.baud, c.parityCode));
        const auto character = std::chrono::microseconds(
            ((c.parityCode == 0 ? 10 : 11) * 1'000'000 + c.baud - 1) / c.baud);
        std::thread peer([&] {
            if (pair.ReadFromSlave(8, 1000ms).size() != 8 || c.replyAfterMs < 0)
                return;
            // The request went onto the wire as it reached the pseudo-terminal.
            const auto replyStart =
                Clock::now() + 8 * character + std::chrono::milliseconds(c.replyAfterMs);
            for (size_t i = 0; i < reply.size(); ++i) {
                std::this_thread::sleep_until(replyStart + static_cast<long>(i + 1) * character);
                pair.WriteToSlave({reply[i]});
            }
        });
        ProbeReply seen{};
        const long long ms =
            MillisecondsOf([&] { seen = master.ProbeInputRegisters(37, 100, 2, c.answerMs); });
        peer.join();
        EXPECT_EQ(c.expected, seen);
        EXPECT_GE(ms, c.atLeastMs);
        EXPECT_LT(ms, c.belowMs);
    }
}

TEST_F(SearchLineTest, AReplyThatBeganGetsTheConfiguredTimeOutsForItsRest)
{
    std::thread peer([&] {
        pair.ReadFromSlave(8, 1000ms);
        pair.WriteToSlave({GoodReply.begin(), GoodReply.begin() + 3});
        std::this_thread::sleep_for(100ms);  // longer than the answer time, within 9600's
        pair.WriteToSlave({GoodReply.begin() + 3, GoodReply.end()});
    });
    EXPECT_EQ(ProbeReply::Answered, master.ProbeInputRegisters(37, 100, 2, 20));
    peer.join();
}

TEST_F(SearchLineTest, AHungUpLineFailsTheProbeAndTheSilence)
{
    pair.HangUp();
    EXPECT_EQ(ProbeReply::LineFailed, master.ProbeInputRegisters(37, 100, 2, 20));
    EXPECT_FALSE(port.AwaitSilence(2ms, std::chrono::steady_clock::now()));
    EXPECT_TRUE(port.LineGone());
}

TEST_F(SearchLineTest, SilenceDropsWhatArrivedIncludingBytesReadAhead)
{
    // A late reply: Read takes its first byte, and the port keeps the rest back for later.
    ASSERT_TRUE(pair.WriteToSlave(GoodReply));
    uint8_t first = 0;
    ASSERT_TRUE(port.Read(&first, 1));
    ASSERT_TRUE(pair.WriteToSlave({0x55, 0x56}));
    std::this_thread::sleep_for(20ms);

    ASSERT_TRUE(port.AwaitSilence(5ms, std::chrono::steady_clock::now()));
    ASSERT_TRUE(pair.WriteToSlave({0x99}));
    uint8_t next = 0;
    ASSERT_TRUE(port.Read(&next, 1));
    EXPECT_EQ(0x99, next);
}

TEST_F(SearchLineTest, SilenceStartsAgainAtEveryByteThatArrives)
{
    // Timed from before the peer starts its 20 ms: a busy machine may start the wait later.
    const auto start = std::chrono::steady_clock::now();
    std::thread peer([&] {
        std::this_thread::sleep_for(20ms);
        pair.WriteToSlave({0x01});
    });
    EXPECT_TRUE(port.AwaitSilence(40ms, start));
    const long long ms = MillisecondsSince(start);
    peer.join();
    EXPECT_GE(ms, 60);
    EXPECT_LT(ms, 500);
    // Quiet since long enough already: no wait at all.
    const long long quiet = MillisecondsOf(
        [&] { EXPECT_TRUE(port.AwaitSilence(40ms, std::chrono::steady_clock::now() - 100ms)); });
    EXPECT_LT(quiet, 20);
}

// A peer that sends a byte every millisecond until it goes.
class EndlessTalker {
public:
    explicit EndlessTalker(PtyPair& pair)
        : peer([this, &pair] {
            while (talking) {
                pair.WriteToSlave({0x00});
                std::this_thread::sleep_for(1ms);
            }
        })
    {
    }
    ~EndlessTalker()
    {
        talking = false;
        peer.join();
    }

private:
    std::atomic<bool> talking{true};
    std::thread peer;
};

TEST_F(SearchLineTest, ALineThatNeverFallsQuietIsGivenUpOnAfterASecond)
{
    EndlessTalker talker(pair);
    // The gap asked for is nearly the whole second, so only a peer held up for that long by
    // a busy machine could make the line look quiet before the wait gives up.
    const long long ms = MillisecondsOf(
        [&] { EXPECT_TRUE(port.AwaitSilence(900ms, std::chrono::steady_clock::now())); });
    EXPECT_GE(ms, 1000);
    EXPECT_LT(ms, 2000);
}

// Closing the search mid-wait must not sit out the second a noisy line may take.
TEST_F(SearchLineTest, TheInterruptEndsTheWaitForSilence)
{
    LineInterrupt interrupt;
    port.SetInterrupt(&interrupt);
    EndlessTalker talker(pair);
    // Timed from before the closer starts its 50 ms: a busy machine may start the wait later.
    const auto start = std::chrono::steady_clock::now();
    std::thread closer([&] {
        std::this_thread::sleep_for(50ms);
        interrupt.Raise();
    });
    EXPECT_FALSE(port.AwaitSilence(900ms, start));
    const long long ms = MillisecondsSince(start);
    closer.join();
    EXPECT_GE(ms, 50);
    EXPECT_LT(ms, 500);
    // Raised already: no wait at all, and still no silence to go on from.
    EXPECT_FALSE(port.AwaitSilence(900ms, std::chrono::steady_clock::now()));
    port.SetInterrupt(nullptr);
}

TEST_F(SearchLineTest, ParityIsCheckedOnInputOnlyUntilTheNextConfigure)
{
    const auto inputFlags = [&] {
        termios settings{};
        EXPECT_EQ(0, tcgetattr(pair.Slave(), &settings));
        return settings.c_iflag & (INPCK | IGNPAR | IGNBRK);
    };
    EXPECT_EQ(0u, inputFlags());
    ASSERT_TRUE(port.CheckInputFraming(true));
    EXPECT_EQ(static_cast<tcflag_t>(INPCK | IGNPAR | IGNBRK), inputFlags());
    ASSERT_TRUE(port.Configure(9600, EvenParityCode));
    EXPECT_EQ(0u, inputFlags());
    EXPECT_EQ(EvenParityCode, port.ParityCode());
}

}  // namespace
