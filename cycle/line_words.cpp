// One sentence per cause: what was seen, then what to check. The driver's own parity and
// framing errors outrank the shape of the bytes, since they name the cause outright.
#include "line_words.h"

#include "frame_text.h"

namespace {

std::string ExceptionWords(uint8_t code)
{
    // Codes 1 to 3 refuse the request itself: the registers or functions this tool uses.
    const char* mapHint = ": it does not use either known register map.";
    if (code == 0)
        return std::string("The sensor answers with an exception") + mapHint;
    std::string words = "The sensor answers with exception " + std::to_string(code) + " (" +
        ExceptionName(code) + ")";
    return words + (code <= 3 ? mapHint : ".");
}

std::string Registers(unsigned count)
{
    return std::to_string(count) + (count == 1 ? " register" : " registers");
}

// A reply of an odd byte count holds no whole number of registers: its bytes are told, and
// then what the request asked for is named too.
std::string WrongLengthWords(uint8_t byteCount, uint16_t quantity)
{
    const bool whole = byteCount % 2 == 0;
    const std::string reply = whole
        ? Registers(byteCount / 2u)
        : std::to_string(byteCount) + (byteCount == 1 ? " byte" : " bytes");
    const std::string asked = whole ? std::to_string(quantity) : Registers(quantity);
    return "The sensor sends a reply of " + reply + " to a request for " + asked +
        ": it does not use either known register map.";
}

bool BytesWereTorn(LineFault fault)
{
    return fault == LineFault::Silence || fault == LineFault::Noise ||
        fault == LineFault::Malformed || fault == LineFault::ShortReply ||
        fault == LineFault::BadCrc;
}

std::string CauseWords(const LineDiagnosis& d, const LineSettingsText& settings)
{
    if (BytesWereTorn(d.fault) && d.parityErrors + d.framingErrors > 0)
        return "The port reports " + std::to_string(d.parityErrors) + " parity and " +
            std::to_string(d.framingErrors) +
            " framing errors: the baud rate or parity is wrong, or the line is noisy.";
    switch (d.fault) {
    case LineFault::None:
        return "";
    case LineFault::LineFailed:
        return "The port failed during the exchange: check the cable and the adapter.";
    case LineFault::Silence:
        return "No reply from address " + std::to_string(settings.address) + " at " +
            std::to_string(settings.baud) + " baud, " + settings.parityName + " parity.";
    case LineFault::Noise:
    case LineFault::Malformed:
        return "Bytes arrive but form no reply: the baud rate or parity may be wrong.";
    case LineFault::OtherSlave:
        return "Address " + std::to_string(d.otherSlave) + " answers instead of " +
            std::to_string(settings.address) + ": check the address.";
    case LineFault::Exception:
        return ExceptionWords(d.exceptionCode);
    case LineFault::ShortReply:
        return "Replies stop short: check wiring and termination.";
    case LineFault::BadCrc:
        return "Replies fail their checksum: check wiring, termination and parity.";
    case LineFault::WrongLength:
        return WrongLengthWords(d.replyByteCount, d.quantityAsked);
    case LineFault::DriverSilent:
        return "The port's driver did not answer: unplug the adapter and plug it in again.";
    }
    return "";
}

// What the adapter was seen to do, after the cause: neither is a fault, but each explains
// what the line monitor shows, and the writes went by the clock where it hid its end.
std::string AdapterWords(const LineDiagnosis& d)
{
    std::string words;
    if (d.echoed) {
        std::string sentence = EchoWords;
        sentence[0] = 'T';
        words += " " + sentence + ".";
    }
    if (d.sentUnreported)
        words += " The adapter does not report when it has sent.";
    return words;
}

}  // namespace

std::string LineWords(const LineDiagnosis& d, const LineSettingsText& settings)
{
    const std::string words = CauseWords(d, settings);
    return words.empty() ? words : words + AdapterWords(d);
}
