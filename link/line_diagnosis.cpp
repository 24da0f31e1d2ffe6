// Telling the failures of a transaction apart after the fact, from what the master kept of
// the bytes it read. Only the failure path does any work here: a good reply costs nothing.
#include "line_diagnosis.h"

#include "modbus_master.h"
#include "rtu_frame.h"

namespace {

constexpr int kWriteReplyLength = 8;
constexpr uint8_t kHighestSlave = 247;

}  // namespace

const char* LineFaultName(LineFault fault)
{
    switch (fault) {
    case LineFault::None:
        return "none";
    case LineFault::LineFailed:
        return "line-failed";
    case LineFault::Silence:
        return "silence";
    case LineFault::Noise:
        return "noise";
    case LineFault::OtherSlave:
        return "other-slave";
    case LineFault::Exception:
        return "exception";
    case LineFault::ShortReply:
        return "short-reply";
    case LineFault::Malformed:
        return "malformed";
    case LineFault::BadCrc:
        return "bad-crc";
    case LineFault::WrongLength:
        return "wrong-length";
    case LineFault::DriverSilent:
        return "driver-silent";
    }
    return "none";
}

bool ModbusRtuMaster::Fail(LineFault fault)
{
    // A read that fails on a device gone away looks like silence from here.
    const bool waited = fault == LineFault::Silence || fault == LineFault::Noise ||
        fault == LineFault::ShortReply;
    diagnosis.fault = waited && port.LineGone() ? LineFault::LineFailed : fault;
    failedBefore = true;
    // Whatever the bytes looked like, a driver that stopped answering is the cause.
    if (port.DriverSilent())
        diagnosis.fault = LineFault::DriverSilent;
    diagnosis.sentUnreported = port.SentUnreported();
    TakeInputErrors();
    return false;
}

void ModbusRtuMaster::TakeInputErrors()
{
    uint32_t parityErrors = 0;
    uint32_t framingErrors = 0;
    if (!port.TakeInputErrorCounts(parityErrors, framingErrors))
        return;
    diagnosis.parityErrors = parityErrors;
    diagnosis.framingErrors = framingErrors;
}

LineFault ModbusRtuMaster::StrayFault(uint8_t function)
{
    // A reply to this request from the wrong address: a sensor that answers at its own
    // address whatever it is asked at, or the address field set to another device's.
    const int count = diagnosis.strayBytes;
    for (int at = 0; at + kExceptionReplyLength <= count; ++at) {
        const uint8_t address = strays[at];
        const uint8_t code = strays[at + 1];
        int length = 0;
        if (code == (function | kExceptionFlag))
            length = kExceptionReplyLength;
        else if (code == function)
            length = function == kWriteMultipleRegisters ? kWriteReplyLength : strays[at + 2] + 5;
        if (address == 0 || address > kHighestSlave || length == 0 || at + length > count)
            continue;
        if (Crc16(&strays[at], static_cast<uint8_t>(length)) == 0) {
            diagnosis.otherSlave = address;
            return LineFault::OtherSlave;
        }
    }
    return LineFault::Noise;
}

LineFault ModbusRtuMaster::ExceptionFault()
{
    // The master reads no further than the function byte, so the code and the CRC are told
    // only when the port has already handed them over with the bytes before them: always
    // from a reply that arrives in one piece, as on a pseudo-terminal.
    const uint8_t* arrived = input + inputStart;
    const int waiting = inputEnd - inputStart;
    if (waiting <= 0)
        return LineFault::Exception;
    diagnosis.exceptionCode = arrived[0];
    if (waiting < kExceptionReplyLength - 2)
        return LineFault::Exception;
    uint8_t reply[kExceptionReplyLength]{rxBuffer[0], rxBuffer[1]};
    for (int i = 2; i < kExceptionReplyLength; ++i)
        reply[i] = arrived[i - 2];
    if (Crc16(reply, kExceptionReplyLength) == 0)
        return LineFault::Exception;
    diagnosis.exceptionCode = 0;
    return LineFault::BadCrc;
}

void ModbusRtuMaster::TapReceived()
{
    if (tap == nullptr)
        return;
    if (diagnosis.strayBytes > 0)
        tap->Frame(FrameDirection::Received, strays, diagnosis.strayBytes);
    if (diagnosis.replyBytes > 0)
        tap->Frame(FrameDirection::Received, rxBuffer.get(), diagnosis.replyBytes);
}
