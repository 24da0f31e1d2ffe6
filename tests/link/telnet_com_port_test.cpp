// The telnet side of a network serial line, byte for byte: what goes out for data and for the
// line's settings, and what the client makes of everything a server may send.
#include "telnet_com_port.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
// Short aliases for the telnet constants, so each expected wire sequence below can be read against
// the protocol byte by byte.
constexpr uint8_t IAC = telnet::Iac, SB = telnet::Sb, SE = telnet::Se, WILL = telnet::Will,
                  WONT = telnet::Wont, DO = telnet::Do, DONT = telnet::Dont,
                  COM = telnet::ComPort, BIN = telnet::Binary, SGA = telnet::SuppressGoAhead,
                  ECHO_ = telnet::Echo;

// What a whole feed produced: the data bytes passed through, and the bytes the client wants sent
// back to the server, each joined across every Receive call.
struct Received {
    Bytes data;
    Bytes replies;
};

// Feeds the bytes in pieces of `piece` (0: all at once), as reads off a socket may cut them.
Received Feed(TelnetComPort& client, const Bytes& in, size_t piece = 0)
{
    Received got;
    // Zero means the whole input in a single call. An empty input gets a piece of 1 only so the
    // step is never zero; the loop then runs no times and Receive is never called.
    if (piece == 0)
        piece = in.size() ? in.size() : 1;
    for (size_t at = 0; at < in.size(); at += piece) {
        // The last piece may be shorter than the rest: 10 bytes in pieces of 3 go in as 3, 3, 3
        // and 1.
        const int n = int(std::min(piece, in.size() - at));
        uint8_t data[64];
        uint8_t replies[TelnetComPort::MaxRepliesLength];
        int repliesLength = 0;
        // Receive returns the number of data bytes and reports the reply length through
        // repliesLength, so both outputs are kept for each piece.
        const int dataLength = client.Receive(in.data() + at, n, data, replies, repliesLength);
        got.data.insert(got.data.end(), data, data + dataLength);
        got.replies.insert(got.replies.end(), replies, replies + repliesLength);
    }
    return got;
}

// A client that has already sent its greeting (the bytes are thrown away). Later tests start from
// here so that a server's DO COM or WILL BIN reads as an answer to what the client asked for.
TelnetComPort Greeted()
{
    TelnetComPort client;
    uint8_t out[TelnetComPort::MaxGreetingLength];
    client.Greeting(out);
    return client;
}

TEST(TelnetComPort, TheGreetingOffersTheOptionAndAsksForBinaryBothWays)
{
    TelnetComPort client;
    uint8_t out[TelnetComPort::MaxGreetingLength];
    const int n = client.Greeting(out);
    // WILL COM-PORT and WILL BINARY offer the client's side; DO BINARY asks for the server's side,
    // nine bytes in all.
    EXPECT_EQ(Bytes(out, out + n), (Bytes{IAC, WILL, COM, IAC, WILL, BIN, IAC, DO, BIN}));
}

TEST(TelnetComPort, DataBytesGoOutWithEach0xFFDoubled)
{
    struct Case {
        Bytes data;
        Bytes wire;
    } cases[] = {
        {{}, {}},
        {{0x0D, 0x00, 0x0A}, {0x0D, 0x00, 0x0A}},
        {{0xFF}, {0xFF, 0xFF}},
        // A write of register value 0xFFFF: address 1, function 16, register 2, one, 2 bytes.
        {{0x01, 0x10, 0x00, 0x02, 0x00, 0x01, 0x02, 0xFF, 0xFF},
         {0x01, 0x10, 0x00, 0x02, 0x00, 0x01, 0x02, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    // Only 0xFF is changed: CR, NUL and LF pass as they are, an empty input gives no bytes, and
    // the 9-byte write with two 0xFF bytes becomes 11 on the wire.
    for (const Case& c : cases) {
        uint8_t out[32];
        const int n = TelnetComPort::EscapeData(c.data.data(), int(c.data.size()), out);
        EXPECT_EQ(Bytes(out, out + n), c.wire) << c.data.size() << " bytes";
    }
}

// Suboptions 1 to 4 carry the baud rate as four big-endian bytes, the data size (always 8), the
// parity and the stop size (always 1). As the cases show, the wire parity is parityCode + 1: 2
// gives 3 and 0 gives 1. 9600 is 0x00002580 and 19200 is 0x00004B00.
TEST(TelnetComPort, TheLineIsAskedForInFourRequests)
{
    struct Case {
        uint32_t baud;
        uint8_t parityCode;
        Bytes wire;
    } cases[] = {
        {9600, 2, {IAC, SB, COM, 1, 0x00, 0x00, 0x25, 0x80, IAC, SE,  // baud
                   IAC, SB, COM, 2, 8, IAC, SE,                       // 8 data bits
                   IAC, SB, COM, 3, 3, IAC, SE,                       // even
                   IAC, SB, COM, 4, 1, IAC, SE}},                     // 1 stop bit
        {19200, 0, {IAC, SB, COM, 1, 0x00, 0x00, 0x4B, 0x00, IAC, SE, IAC, SB, COM, 2, 8, IAC,
                    SE, IAC, SB, COM, 3, 1, IAC, SE, IAC, SB, COM, 4, 1, IAC, SE}},
        // A rate with a 0xFF byte: doubled inside the request as in the data.
        {0x0001FFFF, 1, {IAC, SB, COM, 1, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, IAC, SE, IAC, SB,
                         COM, 2, 8, IAC, SE, IAC, SB, COM, 3, 2, IAC, SE, IAC, SB, COM, 4, 1,
                         IAC, SE}},
    };
    for (const Case& c : cases) {
        TelnetComPort client;
        // Room for four requests at their longest, since a doubled 0xFF can lengthen the baud
        // request.
        uint8_t out[4 * TelnetComPort::MaxRequestLength];
        const int n = client.RequestLine(c.baud, c.parityCode, out);
        EXPECT_EQ(Bytes(out, out + n), c.wire) << c.baud;
    }
}

TEST(TelnetComPort, DataIsToldApartFromCommandsHoweverTheReadsCutIt)
{
    struct Case {
        std::string what;
        Bytes in;
        Bytes data;
    } cases[] = {
        {"plain data", {0x01, 0x04, 0x02, 0x00, 0x0A}, {0x01, 0x04, 0x02, 0x00, 0x0A}},
        {"a doubled 0xFF", {0x01, 0xFF, 0xFF, 0x02}, {0x01, 0xFF, 0x02}},
        {"NOP and GA among the data", {0x01, IAC, 241, 0x02, IAC, 249, 0x03}, {0x01, 0x02, 0x03}},
        {"a notice of the modem lines", {0x01, IAC, SB, COM, 107, 0x30, IAC, SE, 0x02}, {0x01, 0x02}},
        {"a long subnegotiation with a doubled IAC",
         {IAC, SB, COM, 100, 'g', 'w', IAC, IAC, 'x', 'y', 'z', IAC, SE, 0x05},
         {0x05}},
        {"a negotiation", {0x07, IAC, WILL, SGA, 0x08}, {0x07, 0x08}},
    };
    for (const Case& c : cases) {
        // Pieces of 1, 2 and 3 split an IAC from the byte after it, and an IAC from its SE, across
        // calls, so the parser has to carry its state from one Receive call to the next.
        for (size_t piece : {size_t(0), size_t(1), size_t(2), size_t(3)}) {
            // A new client for each piece size, so no parser state is left over from the run
            // before.
            TelnetComPort client = Greeted();
            EXPECT_EQ(Feed(client, c.in, piece).data, c.data) << c.what << ", pieces of " << piece;
        }
    }
}

// Agreements to what the greeting asked, even when repeated, get no reply. A request the client
// did not start gets exactly one answer, so the second DO SGA gets none. Anything else, including
// any option above 63, is refused. DONT COM sets ComPortRefused and sends nothing.
TEST(TelnetComPort, NegotiationIsAnsweredOnceAndNeverLoops)
{
    struct Case {
        std::string what;
        Bytes in;
        Bytes replies;
        bool comPortRefused;
    } cases[] = {
        {"the server agrees to what the greeting asked",
         {IAC, DO, COM, IAC, DO, BIN, IAC, WILL, BIN},
         {},
         false},
        {"the same agreement said twice", {IAC, DO, COM, IAC, DO, COM, IAC, WILL, BIN, IAC, WILL, BIN},
         {}, false},
        {"the server asks for what the client will do unasked", {IAC, DO, SGA, IAC, DO, SGA},
         {IAC, WILL, SGA}, false},
        {"the server offers to suppress go-ahead", {IAC, WILL, SGA}, {IAC, DO, SGA}, false},
        {"the server offers to echo: refused, as an echo would pass for an answer",
         {IAC, WILL, ECHO_}, {IAC, DONT, ECHO_}, false},
        {"the server asks the client to echo", {IAC, DO, ECHO_}, {IAC, WONT, ECHO_}, false},
        {"an option past 63", {IAC, DO, 200}, {IAC, WONT, 200}, false},
        {"the server refuses the option", {IAC, DONT, COM}, {}, true},
        {"the server ends binary it had agreed to", {IAC, WILL, BIN, IAC, WONT, BIN},
         {IAC, DONT, BIN}, false},
        {"the server stops the client's binary after agreeing", {IAC, DO, BIN, IAC, DONT, BIN},
         {IAC, WONT, BIN}, false},
        // What ser2net 4.3 sends on a connection, the modem lines' notice included.
        {"ser2net's opening",
         {IAC, WILL, SGA, IAC, DO, SGA, IAC, WILL, ECHO_, IAC, DONT, ECHO_, IAC, DO, BIN, IAC, WILL,
          BIN, IAC, DO, COM, IAC, SB, COM, 107, 0, IAC, SE},
         {IAC, DO, SGA, IAC, WILL, SGA, IAC, DONT, ECHO_},
         false},
    };
    for (const Case& c : cases) {
        TelnetComPort client = Greeted();
        const Received got = Feed(client, c.in);
        EXPECT_EQ(got.replies, c.replies) << c.what;
        // Negotiation never produces data bytes.
        EXPECT_TRUE(got.data.empty()) << c.what;
        EXPECT_EQ(client.ComPortRefused(), c.comPortRefused) << c.what;
    }
}

// The client asks for 9600 baud, 8 data bits, even parity (3) and 1 stop bit. The server's notices
// use the request's suboption + 100.
TEST(TelnetComPort, TheServersAnswersTellWhetherTheLineWasSet)
{
    const Bytes baud9600{IAC, SB, COM, 101, 0x00, 0x00, 0x25, 0x80, IAC, SE};
    const Bytes bits8{IAC, SB, COM, 102, 8, IAC, SE};
    const Bytes even{IAC, SB, COM, 103, 3, IAC, SE};
    const Bytes odd{IAC, SB, COM, 103, 2, IAC, SE};
    const Bytes mark{IAC, SB, COM, 103, 4, IAC, SE};
    const Bytes stop1{IAC, SB, COM, 104, 1, IAC, SE};
    const Bytes baud4800{IAC, SB, COM, 101, 0x00, 0x00, 0x12, 0xC0, IAC, SE};
    auto join = [](std::initializer_list<Bytes> parts) {
        Bytes all;
        for (const Bytes& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    struct Case {
        std::string what;
        Bytes in;
        bool answered;
        bool refused;
    } cases[] = {
        {"nothing yet", {}, false, false},
        {"three of four", join({baud9600, bits8, even}), false, false},
        {"all four as asked", join({baud9600, bits8, even, stop1}), true, false},
        {"all four, a byte at a time", join({stop1, even, bits8, baud9600}), true, false},
        {"another parity in its place", join({baud9600, bits8, odd, stop1}), true, true},
        {"a parity the port does not know", join({baud9600, bits8, mark, stop1}), true, true},
        {"another rate, before the rest came", baud4800, false, true},
    };
    for (const Case& c : cases) {
        TelnetComPort client = Greeted();
        uint8_t out[4 * TelnetComPort::MaxRequestLength];
        client.RequestLine(9600, 2, out);
        // Only the byte-at-a-time case is fed in 1-byte pieces; every other case goes in whole.
        Feed(client, c.in, c.what.find("byte at a time") != std::string::npos ? 1 : 0);
        EXPECT_EQ(client.LineAnswered(), c.answered) << c.what;
        EXPECT_EQ(client.LineRefused(), c.refused) << c.what;
    }
}

TEST(TelnetComPort, ARateWithA0xFFByteIsReadBackUnescaped)
{
    TelnetComPort client = Greeted();
    uint8_t out[4 * TelnetComPort::MaxRequestLength];
    // 0x0001FFFF is sent as 00 01 FF FF, with each FF doubled on the wire.
    client.RequestLine(0x0001FFFF, 0, out);
    // Inside the subnegotiation the server's doubled bytes arrive as IAC IAC IAC IAC and must
    // decode to FF FF; only the final IAC SE ends it.
    Feed(client, {IAC, SB, COM, 101, 0x00, 0x01, IAC, IAC, IAC, IAC, IAC, SE});
    EXPECT_EQ(client.ServerLine().baud, 0x0001FFFFu);
}

TEST(TelnetComPort, ANewRequestForgetsTheOldAnswers)
{
    TelnetComPort client = Greeted();
    uint8_t out[4 * TelnetComPort::MaxRequestLength];
    client.RequestLine(9600, 2, out);
    Feed(client, {IAC, SB, COM, 101, 0x00, 0x00, 0x25, 0x80, IAC, SE, IAC, SB, COM, 102, 8, IAC,
                  SE, IAC, SB, COM, 103, 3, IAC, SE, IAC, SB, COM, 104, 1, IAC, SE});
    ASSERT_TRUE(client.LineAnswered());
    // A new RequestLine clears both the answered and the refused state from the earlier exchange,
    // so neither flag carries over to the new request.
    client.RequestLine(19200, 0, out);
    EXPECT_FALSE(client.LineAnswered());
    EXPECT_FALSE(client.LineRefused());
}

}  // namespace
