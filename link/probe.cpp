// The probe of a search: one read request that asks whether anything answers at an address
// with the line's present settings. Unlike a read transaction it waits for the first reply
// byte only as long as the caller allows (thousands of probes meet silence), and it counts an
// exception reply as an answer: a device that refuses the registers is still there.
#include "modbus_master.h"
#include "rtu_frame.h"

#include <algorithm>

ModbusRtuMaster::ProbeReply ModbusRtuMaster::ProbeInputRegisters(uint8_t slave, uint16_t start,
                                                                 uint16_t quantity,
                                                                 unsigned answerMilliseconds)
{
    rxFilled = 0;
    diagnosis = {};
    // A silent probe waits no longer for want of an echo than for want of a reply.
    const std::chrono::milliseconds answerTime(answerMilliseconds);
    if (txSize < kReadRequestLength || rxSize < 3 ||
        !SendReadRequest(kReadInputRegisters, slave, start, quantity, answerTime))
        return ProbeReply::LineFailed;

    // Until the slave's address turns up, the answer time bounds the wait, noise or not; the
    // configured time-outs take over once the reply has begun. It counts from the request's
    // end on the wire, as the slave's silence does: from Write's return it would shrink by
    // the request's time on the line where the driver returns before the wire is done. An
    // echo's end is the request's end as the slave heard it.
    // The deadline below already counts the echo check's wait, so none is taken off again.
    firstReadWaited = std::chrono::milliseconds{0};
    PortTimeouts limits = port.Timeouts();
    const auto deadline = port.LineClearAt() + answerTime;
    limits.readTotalMultiplier = 0;
    bool began = false;
    for (int skipped = 0; skipped < kMaxFrameLength && !began; ++skipped) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        // What the echo check held arrived in time, however long the check took.
        if (left.count() <= 0 && inputStart >= heldEnd)
            break;
        limits.readTotalConstant = static_cast<unsigned>(std::max<long long>(left.count(), 1));
        if (inputStart == inputEnd && !FetchInput(limits))
            break;
        rxBuffer[0] = input[inputStart++];
        began = rxBuffer[0] == slave;
        // Kept for the line monitor, which shows what a probe met as well.
        if (!began)
            strays[skipped] = rxBuffer[0];
        diagnosis.strayBytes = static_cast<uint16_t>(skipped + (began ? 0 : 1));
    }
    if (!began) {
        TapReceived();
        return port.LineGone() ? ProbeReply::LineFailed : ProbeReply::Silent;
    }
    diagnosis.replyBytes = 1;
    rxFilled = 1;
    const ProbeReply reply = ProbeReplyRest(kReadInputRegisters, quantity);
    TapReceived();
    return reply == ProbeReply::Garbled && port.LineGone() ? ProbeReply::LineFailed : reply;
}

ModbusRtuMaster::ProbeReply ModbusRtuMaster::ProbeReplyRest(uint8_t function, uint16_t quantity)
{
    if (!ReadReplyBytes(1, 2))
        return ProbeReply::Garbled;
    if (rxBuffer[1] != function && rxBuffer[1] != (function | kExceptionFlag))
        return ProbeReply::Garbled;
    if (!ReadReplyBytes(2, 3))
        return ProbeReply::Garbled;
    // A normal reply's third byte counts the register bytes; an exception's is its code.
    const int length = rxBuffer[1] == function ? rxBuffer[2] + 5 : kExceptionReplyLength;
    if (length > std::min(rxSize, kMaxCheckedLength) || !ReadReplyBytes(3, length))
        return ProbeReply::Garbled;
    if (Crc16(rxBuffer.get(), static_cast<uint8_t>(length)) != 0)
        return ProbeReply::Garbled;
    // A whole reply of another size answers some other request: a late reply to the one
    // before, or a device that is none of the sensors this tool knows.
    return rxBuffer[1] == function && WrongByteCount(quantity) ? ProbeReply::Garbled
                                                               : ProbeReply::Answered;
}
