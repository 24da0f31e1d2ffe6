// What the master says a failed transaction saw, for each way a real line fails, and that the
// tap sees the frames as they were sent and read.
#include "modbus_master.h"
#include "serial_port.h"
#include "pty_pair.h"
#include "scripted_peer.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Takes its first argument by value, so a caller can pass a literal of noise and get it back with
// a reply appended.
Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Every field but the fault defaults to zero, so a case lists only what it checks, in the order
// strays, reply bytes, exception code, other slave: {LineFault::OtherSlave, 9, 0, 0, 1} is nine
// stray bytes from slave 1.
struct Expected {
    LineFault fault;
    uint16_t strays = 0;
    uint16_t replyBytes = 0;
    uint8_t exceptionCode = 0;
    uint8_t otherSlave = 0;
};

void ExpectDiagnosis(const LineDiagnosis& seen, const Expected& expected)
{
    // Comparing names as strings makes a mismatch print both faults readably.
    EXPECT_EQ(LineFaultName(seen.fault), std::string(LineFaultName(expected.fault)));
    EXPECT_EQ(seen.strayBytes, expected.strays);
    EXPECT_EQ(seen.replyBytes, expected.replyBytes);
    EXPECT_EQ(seen.exceptionCode, expected.exceptionCode);
    EXPECT_EQ(seen.otherSlave, expected.otherSlave);
    // A pseudo-terminal keeps no error counters.
    EXPECT_EQ(seen.parityErrors, 0u);
    EXPECT_EQ(seen.framingErrors, 0u);
}

// A line and a port of its own for each case, so nothing one case leaves meets the next.
struct FreshLine {
    // Members are built in declaration order, so the port exists before the master that is handed
    // it.
    PtyPair line;
    SerialPort port;
    ModbusRtuMaster master{port, 1024, 1024};
    bool Open()
    {
        return line.Ok() && port.Open(line.SlavePath().c_str()) && port.Configure(9600, 2);
    }
};

struct Case {
    const char* what;
    Bytes reply;
    Expected expected;
    // The ending defaults to StayQuiet; only the hang-up case overrides it.
    Ending ending = Ending::StayQuiet;
};

void RunCases(const std::vector<Case>& cases, size_t requestLength,
              const std::function<bool(ModbusRtuMaster&)>& transaction)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshLine fresh;
        ASSERT_TRUE(fresh.Open());
        fresh.port.MarkInputErrors();
        ScriptedPeer peer(fresh.line, requestLength, c.reply, c.ending);
        // A transaction should return true exactly when the case expects no fault.
        EXPECT_EQ(transaction(fresh.master), c.expected.fault == LineFault::None);
        // The peer is joined before the diagnosis is read, so it has sent all it will.
        peer.Join();
        ExpectDiagnosis(fresh.master.Diagnosis(), c.expected);
    }
}

const Bytes kGood = WithCrc({0xF7, 0x04, 0x04, 0x00, 0x15, 0x00, 0x2A});
// From slave 1, holding no 0xF7: nothing in it can be taken for the start of our reply.
const Bytes kOtherSlave = WithCrc({0x01, 0x04, 0x04, 0x00, 0x01, 0x00, 0x02});

}  // namespace

TEST(LineDiagnosis, ReadTellsWhatTheLineCarriedInsteadOfAReply)
{
    Bytes badCrc = kGood;
    badCrc.back() ^= 0x01;
    Bytes badException = WithCrc({0xF7, 0x84, 0x02});
    badException.back() ^= 0x01;
    // A byte count of 251, padded out to the full length it announces so the frame is not short:
    // the master rejects it after three bytes, the count itself.
    Bytes hugeCount = {0xF7, 0x04, 251};
    hugeCount.resize(3 + 251 + 2, 0x00);
    // Strays count every byte before the reply: two of noise and nine of slave 1's reply make 11.
    // Three hundred bytes with no address stop the count at 256. An exception reply counts two
    // reply bytes whether its CRC holds or not.
    const std::vector<Case> cases{
        {"a clean reply", kGood, {LineFault::None, 0, 9}},
        {"noise before the reply is counted but forgiven", Concat({0x00, 0x13, 0x37}, kGood),
         {LineFault::None, 3, 9}},
        {"silence", {}, {LineFault::Silence}},
        {"bytes that form no frame", {0x00, 0x13, 0x37, 0x55}, {LineFault::Noise, 4}},
        {"no address within 256 bytes", Bytes(300, 0x55), {LineFault::Noise, 256}},
        {"another slave's reply alone", kOtherSlave, {LineFault::OtherSlave, 9, 0, 0, 1}},
        {"another slave's reply after noise", Concat({0x13, 0x37}, kOtherSlave),
         {LineFault::OtherSlave, 11, 0, 0, 1}},
        {"another slave's exception", WithCrc({0x0A, 0x84, 0x02}),
         {LineFault::OtherSlave, 5, 0, 0, 10}},
        {"an exception reply, its code told", WithCrc({0xF7, 0x84, 0x02}),
         {LineFault::Exception, 0, 2, 2}},
        {"an exception reply whose CRC fails", badException, {LineFault::BadCrc, 0, 2}},
        {"a reply with a bad CRC", badCrc, {LineFault::BadCrc, 0, 9}},
        {"a reply cut short", Bytes(kGood.begin(), kGood.end() - 2), {LineFault::ShortReply, 0, 7}},
        {"the address alone", {0xF7}, {LineFault::ShortReply, 0, 1}},
        {"another function", WithCrc({0xF7, 0x03, 0x02, 0, 1}), {LineFault::Malformed, 0, 2}},
        {"a byte count above 250", hugeCount, {LineFault::Malformed, 0, 3}},
        {"a hang-up instead of a reply", {}, {LineFault::LineFailed}, Ending::HangUp},
    };
    // The peer waits for the eight bytes of a read request: address, function, start, quantity and
    // CRC.
    RunCases(cases, 8,
             [](ModbusRtuMaster& master) { return master.ReadInputRegisters(247, 100, 2); });
}

TEST(LineDiagnosis, AnAddressedWriteIsJudgedTheSameWay)
{
    const Bytes echo = WithCrc({0xF7, 0x10, 0x00, 0x00, 0x00, 0x01});
    Bytes badEcho = echo;
    // Flips a bit in the CRC's high byte, leaving the rest of the reply as sent.
    badEcho[7] ^= 0x10;
    const std::vector<Case> cases{
        {"the echo", echo, {LineFault::None, 0, 8}},
        {"an exception reply", WithCrc({0xF7, 0x90, 0x03}), {LineFault::Exception, 0, 2, 3}},
        {"a bad CRC", badEcho, {LineFault::BadCrc, 0, 8}},
        {"the echo from address 10", WithCrc({0x0A, 0x10, 0x00, 0x00, 0x00, 0x01}),
         {LineFault::OtherSlave, 8, 0, 0, 10}},
        {"silence", {}, {LineFault::Silence}},
    };
    const uint8_t ten[] = {0x00, 0x0A};
    // Eleven bytes: address, function, two of start, two of quantity, the byte count, one
    // register's two bytes and the CRC.
    RunCases(cases, 11, [&ten](ModbusRtuMaster& master) {
        return master.WriteMultipleRegisters(247, 0, 1, ten);
    });
}

TEST(LineDiagnosis, ATransactionThatSucceedsClearsTheLastFailure)
{
    // One line, port and master serve both transactions, so the second starts with the first's
    // failure still recorded.
    FreshLine fresh;
    ASSERT_TRUE(fresh.Open());
    PtyPair& line = fresh.line;
    SerialPort& port = fresh.port;
    ModbusRtuMaster& master = fresh.master;
    {
        ScriptedPeer peer(line, 8, WithCrc({0xF7, 0x84, 0x02}));
        EXPECT_FALSE(master.ReadInputRegisters(247, 100, 2));
    }
    ASSERT_EQ(master.Diagnosis().fault, LineFault::Exception);
    port.Close();
    ASSERT_TRUE(port.Open(line.SlavePath().c_str()));
    {
        ScriptedPeer peer(line, 8, kGood);
        EXPECT_TRUE(master.ReadInputRegisters(247, 100, 2));
    }
    // After success the diagnosis holds nine reply bytes and exception code zero, none of the
    // earlier exception's code 2.
    ExpectDiagnosis(master.Diagnosis(), {LineFault::None, 0, 9});
}

namespace {

struct TapRecord {
    FrameDirection direction;
    Bytes bytes;
    // The defaulted comparison lets whole vectors of records be compared, direction and bytes
    // together.
    bool operator==(const TapRecord&) const = default;
};

class RecordingTap : public LineTap {
public:
    void Frame(FrameDirection direction, const uint8_t* bytes, int count) override
    {
        // The bytes are copied into the record, so it keeps them after Frame returns.
        frames.push_back({direction, Bytes(bytes, bytes + count)});
    }
    std::vector<TapRecord> frames;
};

}  // namespace

TEST(LineDiagnosis, TheTapSeesTheRequestThenTheDroppedBytesThenTheReply)
{
    const Bytes request{0xF7, 0x04, 0x00, 0x64, 0x00, 0x02, 0x24, 0x82};
    const Bytes noise{0x00, 0x13};
    // The first five bytes of the good reply, too few to finish it.
    const Bytes cut(kGood.begin(), kGood.begin() + 5);
    // Dropped noise reaches the tap as a received frame of its own before the reply, a cut reply
    // is still shown as read, and silence leaves only the request.
    const struct {
        const char* what;
        Bytes reply;
        std::vector<TapRecord> frames;
    } cases[] = {
        {"a reply after noise",
         Concat(noise, kGood),
         {{FrameDirection::Sent, request},
          {FrameDirection::Received, noise},
          {FrameDirection::Received, kGood}}},
        {"a reply cut short", cut, {{FrameDirection::Sent, request}, {FrameDirection::Received, cut}}},
        {"silence", {}, {{FrameDirection::Sent, request}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FreshLine fresh;
        ASSERT_TRUE(fresh.Open());
        RecordingTap tap;
        fresh.master.SetTap(&tap);
        ScriptedPeer peer(fresh.line, 8, c.reply);
        fresh.master.ReadInputRegisters(247, 100, 2);
        peer.Join();
        EXPECT_EQ(tap.frames, c.frames);
    }
}

// The line monitor shows the search's probes as well, an exception reply read whole.
TEST(LineDiagnosis, TheTapSeesAProbeAndWhatItMet)
{
    const Bytes request{0xF7, 0x04, 0x00, 0x64, 0x00, 0x02, 0x24, 0x82};
    const Bytes noise{0x00, 0x13};
    const Bytes exception = WithCrc({0xF7, 0x84, 0x02});
    FreshLine fresh;
    ASSERT_TRUE(fresh.Open());
    RecordingTap tap;
    fresh.master.SetTap(&tap);
    // The peer sends two bytes of noise before an exception reply to the probe.
    ScriptedPeer peer(fresh.line, 8, Concat(noise, exception));
    // An exception still counts as an answer to a probe, here with an answer time of 500.
    EXPECT_EQ(ModbusRtuMaster::ProbeReply::Answered,
              fresh.master.ProbeInputRegisters(247, 100, 2, 500));
    peer.Join();
    const std::vector<TapRecord> frames{{FrameDirection::Sent, request},
                                        {FrameDirection::Received, noise},
                                        {FrameDirection::Received, exception}};
    EXPECT_EQ(frames, tap.frames);
}
