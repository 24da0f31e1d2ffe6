// Decoding by shape: a frame whose length fits its function and byte count is decoded even
// when its CRC fails, since a bad CRC on a sensible frame points at the line, not the sensor.
#include "frame_text.h"

#include "modbus_master.h"
#include "rtu_frame.h"

#include <cstdio>

namespace {

uint16_t Word(const uint8_t* at)
{
    // Modbus words are big-endian: the bytes 0x00 0x64 give 100.
    return static_cast<uint16_t>(at[0] << 8 | at[1]);
}

std::string Range(const uint8_t* at)
{
    const unsigned first = Word(at);
    const unsigned count = Word(at + 2);
    // The last register is inclusive: a start of 100 with a count of 2 gives "100-101". A count of
    // 0 gives "100-100" rather than an end below the start.
    return std::to_string(first) + "-" + std::to_string(first + count - (count > 0 ? 1 : 0));
}

std::string Values(const uint8_t* at, int words)
{
    std::string text;
    for (int i = 0; i < words; ++i) {
        text += ' ';
        text += std::to_string(Word(at + 2 * i));
    }
    return text;
}

const char* TableOf(uint8_t function)
{
    // Any function that is not the input-register read is named "holding", the write's included.
    return function == kReadInputRegisters ? "input" : "holding";
}

// The meaning of a frame whose length fits its shape; empty when it fits none.
std::string Meaning(FrameDirection direction, const uint8_t* b, int count)
{
    const uint8_t function = b[1];
    const bool read = function == kReadHoldingRegisters || function == kReadInputRegisters;
    // The exception flag is tested first. An exception frame has a meaning only as a received
    // frame of the exception reply's full length.
    if (function & kExceptionFlag) {
        if (direction != FrameDirection::Received || count != kExceptionReplyLength)
            return "";
        return "exception " + std::to_string(b[2]) + " (" + ExceptionName(b[2]) +
            ") to function " + std::to_string(function & ~kExceptionFlag);
    }
    if (direction == FrameDirection::Sent) {
        if (read && count == kReadRequestLength)
            return std::string("read ") + TableOf(function) + " registers " + Range(b + 2);
        // Nine bytes are address, function, start, count, byte count and CRC. b[6] is the byte
        // count, and the values start at b+7. Two registers give b[6] = 4 and a 13-byte frame.
        if (function == kWriteMultipleRegisters && count >= 9 && count == b[6] + 9)
            return "write registers " + Range(b + 2) + " =" + Values(b + 7, b[6] / 2);
        return "";
    }
    // A read reply is address, function, byte count, data and CRC. Its length must be exactly b[2]
    // + 5, so a 4-byte payload means 9 bytes.
    if (read && count >= kShortestReadReply && count == b[2] + 5)
        return std::string("reply, ") + TableOf(function) + " registers:" + Values(b + 3, b[2] / 2);
    // A write reply repeats only the start and the count: 8 bytes.
    if (function == kWriteMultipleRegisters && count == 8)
        return "wrote registers " + Range(b + 2);
    return "";
}

}  // namespace

const char* ExceptionName(uint8_t code)
{
    switch (code) {
    case 1:
        return "illegal function";
    case 2:
        return "illegal data address";
    case 3:
        return "illegal data value";
    case 4:
        return "server device failure";
    case 5:
        return "acknowledge";
    case 6:
        return "server device busy";
    case 8:
        return "memory parity error";
    case 10:
        return "gateway path unavailable";
    case 11:
        return "gateway target device failed to respond";
    default:
        return "unknown";
    }
}

std::string DecodeFrame(FrameDirection direction, const uint8_t* bytes, int count)
{
    if (direction == FrameDirection::Echo)
        return "echo of " + DecodeFrame(FrameDirection::Sent, bytes, count) + ": " + EchoWords;
    const std::string noFrame = std::to_string(count) + (count == 1 ? " byte" : " bytes") +
        ", no frame";
    // The master stops reading an exception reply at its function byte.
    if (direction == FrameDirection::Received && count == 2 && (bytes[1] & kExceptionFlag))
        return "slave " + std::to_string(bytes[0]) + " exception to function " +
            std::to_string(bytes[1] & ~kExceptionFlag) + ", read no further";
    // A frame of fewer than 4 bytes has no room for an address, a function and a CRC.
    if (count < 4 || count > kMaxCheckedLength)
        return noFrame;
    const std::string meaning = Meaning(direction, bytes, count);
    if (meaning.empty())
        return noFrame;
    // Running the CRC over a frame together with its own CRC bytes gives 0 when the frame is
    // intact.
    const bool crcGood = ModbusRtuMaster::Crc16(bytes, static_cast<uint8_t>(count)) == 0;
    // Address 0 is the broadcast address.
    const std::string slave = bytes[0] == 0 ? "broadcast" : "slave " + std::to_string(bytes[0]);
    return slave + " " + meaning + (crcGood ? ", CRC good" : ", CRC bad");
}

std::string FrameLine(double sinceStartMs, double gapMs, FrameDirection direction,
                      const uint8_t* bytes, int count)
{
    char head[48];
    // %+ always signs the gap, so a gap of zero shows as "+0.0".
    std::snprintf(head, sizeof head, "%10.1f ms %+9.1f  %s ", sinceStartMs, gapMs,
                  DirectionText(direction));
    // The extra space is added only before bytes, so an empty frame's line does not get it.
    return std::string(head) + (count > 0 ? " " : "") + HexBytes(bytes, count) + "   " +
        DecodeFrame(direction, bytes, count);
}

const char* DirectionText(FrameDirection direction)
{
    // An echo arrives as the reply does, and its meaning says what it is.
    return direction == FrameDirection::Sent ? "TX" : "RX";
}

std::string HexBytes(const uint8_t* bytes, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        char hex[4];
        // Only the first pair goes without a leading space. hex holds " XX" and its terminator.
        std::snprintf(hex, sizeof hex, i == 0 ? "%02X" : " %02X", bytes[i]);
        text += hex;
    }
    return text;
}
