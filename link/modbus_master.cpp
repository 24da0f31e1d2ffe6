// The Modbus RTU master: requests built in txBuffer, replies taken byte by byte into rxBuffer
// and checked for address, function and CRC. Nothing here allocates after construction. A
// failure notes what it saw on the way, from bytes the transaction reads
// anyway, so telling why costs neither a byte nor a pause on the line.
#include "modbus_master.h"
#include "rtu_frame.h"

#include <algorithm>

namespace {

constexpr int kWriteReplyLength = 8;
constexpr uint16_t kMaxWriteQuantity = 123;
// A longer reply would exceed the 255 bytes the CRC routine's 8-bit length covers.
constexpr int kMaxReplyByteCount = 250;

void PutBigEndian(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value & 0xFF);
}

}  // namespace

ModbusRtuMaster::ModbusRtuMaster(MasterPort& port, int rxSize, int txSize)
    : port(port)
    , rxSize(std::max(rxSize, 0))
    , txSize(std::max(txSize, 0))
    , rxBuffer(std::make_unique<uint8_t[]>(this->rxSize))
    , txBuffer(std::make_unique<uint8_t[]>(this->txSize))
{
}

bool ModbusRtuMaster::SendFrame(int length)
{
    if (length < 2 || length > txSize || length - 2 > kMaxCheckedLength)
        return false;
    const uint16_t crc = Crc16(txBuffer.get(), static_cast<uint8_t>(length - 2));
    txBuffer[length - 2] = static_cast<uint8_t>(crc & 0xFF);
    txBuffer[length - 1] = static_cast<uint8_t>(crc >> 8);
    if (!port.Write(txBuffer.get(), length))
        return false;
    if (tap != nullptr)
        tap->Frame(FrameDirection::Sent, txBuffer.get(), length);
    return true;
}

bool ModbusRtuMaster::ReadHoldingRegisters(uint8_t slave, uint16_t start, uint16_t quantity)
{
    return ReadRegisters(kReadHoldingRegisters, slave, start, quantity);
}

bool ModbusRtuMaster::ReadInputRegisters(uint8_t slave, uint16_t start, uint16_t quantity)
{
    return ReadRegisters(kReadInputRegisters, slave, start, quantity);
}

bool ModbusRtuMaster::ReadRegisters(uint8_t function, uint8_t slave, uint16_t start,
                                    uint16_t quantity)
{
    // Registers the reply does not reach then read as 0xFFFF.
    rxFilled = 0;
    diagnosis = {};
    if (txSize < kReadRequestLength || rxSize < kShortestReadReply ||
        !SendReadRequest(function, slave, start, quantity))
        return Fail(LineFault::LineFailed);
    const bool ok = ReadReply(function, slave, quantity);
    TapReceived();
    return ok;
}

bool ModbusRtuMaster::ReadReply(uint8_t function, uint8_t slave, uint16_t quantity)
{
    if (!AwaitReplyStart(slave, function) || !ReadReplyByte(2))
        return false;
    const int replyLength = rxBuffer[2] + 5;
    if (rxBuffer[2] > kMaxReplyByteCount || replyLength > rxSize)
        return Fail(LineFault::Malformed);
    // A reply of another size is still read to the end its byte count announces, as long as
    // its bytes keep coming: left in the input, its rest would meet the next transaction's
    // synchronisation, which may take one of its bytes for the slave's address. Reading it
    // costs the time the reply takes anyway, and the CRC then tells whether the count itself
    // can be believed.
    if (!ReadReplyBytes(3, replyLength))
        return false;
    if (Crc16(rxBuffer.get(), static_cast<uint8_t>(replyLength)) != 0)
        return Fail(LineFault::BadCrc);
    // Whole and sound, but the answer to another request (a late reply, another register
    // map): its registers would be taken for the ones asked for, and the CRC bytes for one.
    if (WrongByteCount(quantity)) {
        diagnosis.replyByteCount = rxBuffer[2];
        diagnosis.quantityAsked = quantity;
        return Fail(LineFault::WrongLength);
    }
    return true;
}

bool ModbusRtuMaster::WrongByteCount(uint16_t quantity) const
{
    return rxBuffer[2] != 2 * quantity;
}

bool ModbusRtuMaster::SendReadRequest(uint8_t function, uint8_t slave, uint16_t start,
                                      uint16_t quantity,
                                      std::chrono::milliseconds firstEchoByteWithin)
{
    txBuffer[0] = slave;
    txBuffer[1] = function;
    PutBigEndian(&txBuffer[2], start);
    PutBigEndian(&txBuffer[4], quantity);
    return SendRequest(kReadRequestLength, firstEchoByteWithin);
}

bool ModbusRtuMaster::WriteMultipleRegisters(uint8_t slave, uint16_t start, uint16_t quantity,
                                             const uint8_t* data)
{
    const int byteCount = 2 * quantity;
    const int requestLength = byteCount + 9;
    diagnosis = {};
    // A receive buffer too small for the echo is refused before the slave has acted on the
    // request.
    if (quantity > kMaxWriteQuantity || requestLength > txSize ||
        (byteCount > 0 && data == nullptr) || (slave != 0 && rxSize < kWriteReplyLength))
        return Fail(LineFault::LineFailed);
    txBuffer[0] = slave;
    txBuffer[1] = kWriteMultipleRegisters;
    PutBigEndian(&txBuffer[2], start);
    PutBigEndian(&txBuffer[4], quantity);
    txBuffer[6] = static_cast<uint8_t>(byteCount);
    std::copy_n(data, byteCount, &txBuffer[7]);
    // A broadcast's echo is drained as well: left in the input, its data could pass for the
    // next reply's address.
    if (!SendRequest(requestLength))
        return Fail(LineFault::LineFailed);
    if (slave == 0)
        return true;  // nobody answers a broadcast
    rxFilled = 0;
    // The echoed start and quantity are not compared with the request; the CRC judges them.
    const bool ok = AwaitReplyStart(slave, kWriteMultipleRegisters) &&
        ReadReplyBytes(2, kWriteReplyLength) &&
        (Crc16(rxBuffer.get(), kWriteReplyLength) == 0 || Fail(LineFault::BadCrc));
    TapReceived();
    return ok;
}

bool ModbusRtuMaster::AwaitReplyStart(uint8_t slave, uint8_t function)
{
    if (rxSize < 2)
        return false;
    // Leading noise and other slaves' replies are dropped byte by byte; the bound keeps a line
    // that never stops talking from holding the transaction: 256 bytes take 2.3 s at 1200 baud.
    bool synchronised = false;
    int skipped = 0;
    while (skipped < kMaxFrameLength && !synchronised) {
        if (!ReadByte(rxBuffer[0]))
            break;
        synchronised = rxBuffer[0] == slave;
        if (!synchronised)
            strays[skipped++] = rxBuffer[0];
    }
    diagnosis.strayBytes = static_cast<uint16_t>(skipped);
    if (!synchronised)
        return Fail(skipped == 0 ? LineFault::Silence : StrayFault(function));
    diagnosis.replyBytes = 1;
    rxFilled = 1;
    if (!ReadReplyByte(1))
        return false;
    if (rxBuffer[1] == function)
        return true;
    // An exception reply carries function + 0x80 and fails here.
    return Fail(rxBuffer[1] == (function | kExceptionFlag) ? ExceptionFault()
                                                            : LineFault::Malformed);
}

bool ModbusRtuMaster::ReadReplyBytes(int first, int end)
{
    // What the port has handed over is taken at once; each time more is needed the port waits
    // within the time-outs of one byte, so each wait bounds the silence after the byte before.
    int at = first;
    while (at < end) {
        if (inputStart == inputEnd && !FetchReplyInput())
            return ShortReply(at);
        const int take = std::min(end - at, inputEnd - inputStart);
        std::copy_n(input + inputStart, take, &rxBuffer[at]);
        inputStart += take;
        at += take;
    }
    diagnosis.replyBytes = static_cast<uint16_t>(end);
    rxFilled = end;
    return true;
}

bool ModbusRtuMaster::ShortReply(int at)
{
    diagnosis.replyBytes = static_cast<uint16_t>(at);
    rxFilled = at;
    return Fail(LineFault::ShortReply);
}

uint16_t ModbusRtuMaster::GetRegister(uint16_t index) const
{
    const int low = 4 + 2 * index;
    if (low >= rxSize)
        return 0xFFFF;  // beyond the buffer: as a register the reply did not reach
    const uint8_t highByte = low - 1 < rxFilled ? rxBuffer[low - 1] : 0xFF;
    const uint8_t lowByte = low < rxFilled ? rxBuffer[low] : 0xFF;
    return static_cast<uint16_t>(highByte << 8 | lowByte);
}
