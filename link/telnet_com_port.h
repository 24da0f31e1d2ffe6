// The client's side of a serial line served over telnet with the COM-PORT option (RFC 2217,
// as ser2net and the Ethernet gateways speak it): what to say on connecting, how data bytes
// travel (0xFF doubled), how to take apart what the server sends (data, option negotiation,
// the option's answers), and the requests that set the far side's line. Plain C++ without
// a socket: the network port feeds it what it reads and sends what it produces, so every
// rule here is tested with byte tables.
#pragma once

#include <cstdint>

namespace telnet {
inline constexpr uint8_t Iac = 255;
inline constexpr uint8_t Dont = 254;
inline constexpr uint8_t Do = 253;
inline constexpr uint8_t Wont = 252;
inline constexpr uint8_t Will = 251;
inline constexpr uint8_t Sb = 250;  // a subnegotiation begins
inline constexpr uint8_t Se = 240;  // and ends
inline constexpr uint8_t Binary = 0;
inline constexpr uint8_t Echo = 1;
inline constexpr uint8_t SuppressGoAhead = 3;
inline constexpr uint8_t ComPort = 44;
// The option's commands as the client sends them; the server answers each with 100 more.
inline constexpr uint8_t SetBaudRate = 1;
inline constexpr uint8_t SetDataSize = 2;
inline constexpr uint8_t SetParity = 3;
inline constexpr uint8_t SetStopSize = 4;
inline constexpr uint8_t ServerReplyOffset = 100;
}  // namespace telnet

// The far side's line as the client asks for it and as the server last said it is.
struct ComPortLine {
    uint32_t baud = 0;  // 0: not known (yet)
    uint8_t dataBits = 0;
    uint8_t parityCode = 0xFF;  // the port's codes: 0 none, 1 odd, 2 even; 0xFF not known
    uint8_t stopBits = 0;
    bool operator==(const ComPortLine&) const = default;
};

class TelnetComPort {
public:
    // Bytes a request or negotiation takes at the most: a baud rate whose four bytes are
    // all 0xFF, each doubled, inside IAC SB COM-PORT cmd ... IAC SE.
    static constexpr int MaxRequestLength = 4 + 2 * 4 + 2;
    // What the client says first: it will send the COM-PORT option's commands, and it asks
    // for binary transmission both ways, without which a server may swallow the NUL after
    // a carriage return (0x0D 0x00 is common in a Modbus frame). Returns its length; out
    // holds MaxGreetingLength bytes.
    static constexpr int MaxGreetingLength = 9;
    int Greeting(uint8_t* out);

    // The data bytes of a frame as they go on the connection: each 0xFF doubled. out holds
    // 2 * count bytes at the most; returns how many it wrote.
    static int EscapeData(const uint8_t* data, int count, uint8_t* out);

    // Asks the server to set its line to baud, 8 data bits, parityCode and 1 stop bit: four
    // requests, written one after another into out (4 * MaxRequestLength at the most).
    // Returns their length; the answers come through Receive.
    int RequestLine(uint32_t baud, uint8_t parityCode, uint8_t* out);

    // Takes count bytes read from the connection. The data among them goes to data (count
    // bytes at the most), in order; what the server negotiates is answered into replies
    // (MaxRepliesLength at the most), to be sent back as they are; the option's answers
    // update ServerLine. Commands split across reads are kept until their end arrives.
    // Returns the count of data bytes; repliesLength is set to that of the replies.
    static constexpr int MaxRepliesLength = 3 * 64;
    int Receive(const uint8_t* in, int count, uint8_t* data, uint8_t* replies,
                int& repliesLength);

    // What the client last asked for, and what the server has answered so far.
    const ComPortLine& RequestedLine() const { return requested; }
    const ComPortLine& ServerLine() const { return answered; }
    // Whether every setting asked for has been answered, and whether an answer differed from
    // the request: the server refused it (or put another value in its place).
    bool LineAnswered() const;
    bool LineRefused() const;
    // Whether the server said it will not take the COM-PORT option (DONT): it serves the
    // line's bytes only, at settings of its own.
    bool ComPortRefused() const { return comPortRefused; }

private:
    enum class State : uint8_t { Data, Command, Option, Subnegotiation, SubnegotiationIac };

    // Answers a WILL/WONT/DO/DONT for option once, where the option's state changes.
    void Negotiate(uint8_t verb, uint8_t option, uint8_t* replies, int& repliesLength);
    void SubnegotiationEnded();

    State state = State::Data;
    uint8_t verb = 0;
    // The subnegotiation under way: the option, the command and at most four value bytes
    // are kept; a longer one is of no interest here and is skipped to its end.
    uint8_t sub[6] = {};
    int subLength = 0;
    // Per option 0..63: what this side does (WILL agreed) and what the server does (DO
    // agreed), and which of the two the client has asked for and awaits an answer to.
    uint64_t weDo = 0, theyDo = 0, weAsked = 0, theyAsked = 0;
    bool comPortRefused = false;
    ComPortLine requested;
    ComPortLine answered;
};
