// RFC 854's option negotiation, kept from looping as RFC 1143 asks: an answer goes out only
// where an option's state changes, and an answer to the client's own request is taken as
// such, not answered again.
#include "telnet_com_port.h"

namespace {

// Maps an option to its bit in the 64-bit sets. Options 64 and above get 0, so every mask test on
// them fails: such an option is never agreed or awaited, and a DO for option 70 is refused with
// WONT.
constexpr uint64_t Bit(uint8_t option) { return option < 64 ? uint64_t{1} << option : 0; }

// What the client itself does when asked, and what it wants the server to do. It never wants
// the server's ECHO: an echoed request would come back as the sensor's answer.
constexpr uint64_t WeWill = Bit(telnet::Binary) | Bit(telnet::SuppressGoAhead) |
                            Bit(telnet::ComPort);
constexpr uint64_t WeWantThem = Bit(telnet::Binary) | Bit(telnet::SuppressGoAhead);

// Writes the byte and doubles it when it is IAC, so out needs room for two bytes; returns how many
// it wrote.
int PutByteEscaped(uint8_t byte, uint8_t* out)
{
    out[0] = byte;
    if (byte != telnet::Iac)
        return 1;
    out[1] = telnet::Iac;
    return 2;
}

// Writes IAC verb option, always three bytes.
int PutCommand(uint8_t verb, uint8_t option, uint8_t* out)
{
    out[0] = telnet::Iac;
    out[1] = verb;
    out[2] = option;
    return 3;
}

// IAC SB COM-PORT command value IAC SE, the value's bytes escaped.
int PutComPortRequest(uint8_t command, const uint8_t* value, int valueLength, uint8_t* out)
{
    // The length is 6 plus each value byte once, or twice for 0xFF. A baud value of four 0xFF
    // bytes gives 6 + 8 = 14, which is MaxRequestLength.
    int n = 0;
    out[n++] = telnet::Iac;
    out[n++] = telnet::Sb;
    out[n++] = telnet::ComPort;
    out[n++] = command;
    for (int i = 0; i < valueLength; ++i)
        n += PutByteEscaped(value[i], out + n);
    out[n++] = telnet::Iac;
    out[n++] = telnet::Se;
    return n;
}

// One value byte gives 7 bytes, or 8 when the value is 0xFF.
int PutOneByteRequest(uint8_t command, uint8_t value, uint8_t* out)
{
    return PutComPortRequest(command, &value, 1, out);
}

}  // namespace

int TelnetComPort::Greeting(uint8_t* out)
{
    // The asks are marked before they go out. The server's DO COM-PORT, DO BINARY and WILL BINARY
    // are then taken as answers in Negotiate and not answered again. The three commands take 9
    // bytes, MaxGreetingLength.
    weAsked |= Bit(telnet::ComPort) | Bit(telnet::Binary);
    theyAsked |= Bit(telnet::Binary);
    int n = PutCommand(telnet::Will, telnet::ComPort, out);
    n += PutCommand(telnet::Will, telnet::Binary, out + n);
    n += PutCommand(telnet::Do, telnet::Binary, out + n);
    return n;
}

int TelnetComPort::EscapeData(const uint8_t* data, int count, uint8_t* out)
{
    int n = 0;
    for (int i = 0; i < count; ++i)
        n += PutByteEscaped(data[i], out + n);
    return n;
}

int TelnetComPort::RequestLine(uint32_t baud, uint8_t parityCode, uint8_t* out)
{
    requested = ComPortLine{baud, 8, parityCode, 1};
    // Clearing the answers lets LineAnswered and LineRefused judge only what arrives after this
    // request.
    answered = ComPortLine{};
    // Big-endian, as the option sends it: 9600 (0x2580) becomes 00 00 25 80.
    const uint8_t baudBytes[4] = {uint8_t(baud >> 24), uint8_t(baud >> 16), uint8_t(baud >> 8),
                                  uint8_t(baud)};
    int n = PutComPortRequest(telnet::SetBaudRate, baudBytes, 4, out);
    n += PutOneByteRequest(telnet::SetDataSize, 8, out + n);
    // The option counts parity from 1 (none, odd, even), the port from 0.
    n += PutOneByteRequest(telnet::SetParity, uint8_t(parityCode + 1), out + n);
    n += PutOneByteRequest(telnet::SetStopSize, 1, out + n);
    return n;
}

bool TelnetComPort::LineAnswered() const
{
    // Each field must have left its "not known" value: baud and sizes away from 0, parity away
    // from 0xFF.
    return answered.baud != 0 && answered.dataBits != 0 && answered.parityCode != 0xFF &&
           answered.stopBits != 0;
}

bool TelnetComPort::LineRefused() const
{
    // Only answered fields count, so one differing answer is enough while the others are still
    // pending. An answer of 19200 to a request of 9600 yields true at once.
    return (answered.baud != 0 && answered.baud != requested.baud) ||
           (answered.dataBits != 0 && answered.dataBits != requested.dataBits) ||
           (answered.parityCode != 0xFF && answered.parityCode != requested.parityCode) ||
           (answered.stopBits != 0 && answered.stopBits != requested.stopBits);
}

int TelnetComPort::Receive(const uint8_t* in, int count, uint8_t* data, uint8_t* replies,
                           int& repliesLength)
{
    // The state, verb and sub buffer live in the object, not in this call. An IAC that ends one
    // read is finished by the bytes of the next.
    repliesLength = 0;
    int dataLength = 0;
    for (int i = 0; i < count; ++i) {
        const uint8_t byte = in[i];
        switch (state) {
        case State::Data:
            if (byte == telnet::Iac)
                state = State::Command;
            else
                data[dataLength++] = byte;
            break;
        case State::Command:
            state = State::Data;
            if (byte == telnet::Iac) {
                // IAC IAC is one data byte 0xFF.
                data[dataLength++] = byte;
            } else if (byte >= telnet::Will && byte <= telnet::Dont) {
                verb = byte;
                state = State::Option;
            } else if (byte == telnet::Sb) {
                subLength = 0;
                state = State::Subnegotiation;
            }
            // Any other command (NOP, GA, a break, ...) carries nothing for this line.
            break;
        case State::Option:
            Negotiate(verb, byte, replies, repliesLength);
            state = State::Data;
            break;
        case State::Subnegotiation:
            if (byte == telnet::Iac)
                state = State::SubnegotiationIac;
            else if (subLength < int(sizeof sub))
                sub[subLength++] = byte;
            break;
        case State::SubnegotiationIac:
            if (byte == telnet::Iac) {
                if (subLength < int(sizeof sub))
                    sub[subLength++] = byte;
                state = State::Subnegotiation;
            } else {
                // IAC SE ends it; any other command there is a broken one, dropped whole.
                if (byte == telnet::Se)
                    SubnegotiationEnded();
                state = State::Data;
            }
            break;
        }
    }
    return dataLength;
}

void TelnetComPort::Negotiate(uint8_t verbReceived, uint8_t option, uint8_t* replies,
                              int& repliesLength)
{
    const uint64_t bit = Bit(option);
    uint8_t answer = 0;
    switch (verbReceived) {
    case telnet::Do:
        // Options the client does not do are refused. An option already on draws no answer, which
        // keeps the negotiation from looping. A newly agreed option is answered with WILL only if
        // the client had not asked for it. After Greeting, DO COM-PORT sets weDo and clears
        // weAsked, and nothing is sent.
        if (!(WeWill & bit))
            answer = telnet::Wont;
        else if (!(weDo & bit)) {
            weDo |= bit;
            if (weAsked & bit)
                weAsked &= ~bit;
            else
                answer = telnet::Will;
        }
        break;
    case telnet::Dont:
        // WONT goes out only when the option was on. A DONT to a pending ask just withdraws that
        // ask.
        if (weDo & bit) {
            weDo &= ~bit;
            answer = telnet::Wont;
        } else if (weAsked & bit) {
            weAsked &= ~bit;
        }
        // Set on any DONT COM-PORT, agreed before or not.
        if (option == telnet::ComPort)
            comPortRefused = true;
        break;
    case telnet::Will:
        if (!(WeWantThem & bit))
            answer = telnet::Dont;
        else if (!(theyDo & bit)) {
            theyDo |= bit;
            if (theyAsked & bit)
                theyAsked &= ~bit;
            else
                answer = telnet::Do;
        }
        break;
    case telnet::Wont:
        if (theyDo & bit) {
            theyDo &= ~bit;
            answer = telnet::Dont;
        } else if (theyAsked & bit) {
            theyAsked &= ~bit;
        }
        break;
    }
    // At most 64 answers of three bytes fit; an answer that would pass MaxRepliesLength is
    // dropped.
    if (answer != 0 && repliesLength + 3 <= MaxRepliesLength)
        repliesLength += PutCommand(answer, option, replies + repliesLength);
}

void TelnetComPort::SubnegotiationEnded()
{
    // Needs the option, the command and at least one value byte.
    if (subLength < 3 || sub[0] != telnet::ComPort)
        return;
    const uint8_t* value = sub + 2;
    switch (sub[1]) {
    case telnet::ServerReplyOffset + telnet::SetBaudRate:
        // The baud rate needs all four value bytes, a subLength of 6; a shorter answer leaves the
        // baud not known.
        if (subLength >= 6)
            answered.baud = uint32_t(value[0]) << 24 | uint32_t(value[1]) << 16 |
                            uint32_t(value[2]) << 8 | value[3];
        break;
    case telnet::ServerReplyOffset + telnet::SetDataSize:
        answered.dataBits = value[0];
        break;
    case telnet::ServerReplyOffset + telnet::SetParity:
        // Mark, space or an unknown code is none of the port's three: never what was asked.
        answered.parityCode = value[0] >= 1 && value[0] <= 3 ? uint8_t(value[0] - 1) : 0xFE;
        break;
    case telnet::ServerReplyOffset + telnet::SetStopSize:
        answered.stopBits = value[0];
        break;
    }
}
