// The Modbus RTU master (functions 3, 4 and 16): ModbusRtuMaster holds a port (master_port.h;
// the serial port of serial_port.h, which the caller opens, configures and closes), builds its
// requests in a transmit buffer of its own, reads the replies into its own receive buffer,
// and tells what a failed transaction saw. The device, the line settings and the time-outs
// are the port's; nothing here knows the operating system.
#pragma once

#include "line_diagnosis.h"
#include "line_tap.h"
#include "master_port.h"
#include "rtu_frame.h"

#include <chrono>
#include <cstdint>
#include <memory>

class ModbusRtuMaster {
public:
    using Clock = MasterPort::Clock;

    // The master on `port`, which must outlive it. Buffer sizes: the receive buffer's first,
    // the transmit buffer's second; both are allocated here, once, and no transaction
    // allocates.
    ModbusRtuMaster(MasterPort& port, int rxSize, int txSize);
    ModbusRtuMaster(const ModbusRtuMaster&) = delete;
    ModbusRtuMaster& operator=(const ModbusRtuMaster&) = delete;

    // Modbus CRC-16 (reflected 0xA001, initial 0xFFFF) over at most 255 bytes.
    static uint16_t Crc16(const uint8_t* data, uint8_t length);

    bool ReadHoldingRegisters(uint8_t slave, uint16_t start, uint16_t quantity);
    bool ReadInputRegisters(uint8_t slave, uint16_t start, uint16_t quantity);
    // data holds 2 * quantity bytes in wire order; slave 0 broadcasts and reads nothing.
    bool WriteMultipleRegisters(uint8_t slave, uint16_t start, uint16_t quantity,
                                const uint8_t* data);

    // Register index of the last read reply, taken from rxBuffer as it stands; a register the
    // reply did not reach, or no reply yet, reads as 0xFFFF.
    uint16_t GetRegister(uint16_t index) const;

    enum class ProbeReply {
        Silent,      // nothing from the slave within the answer time
        Answered,    // a reply from the slave with a good CRC, normal or exception
        Garbled,     // a reply began with the slave's address but was not a valid frame,
                     // or a reading of another quantity of registers
        LineFailed,  // the request could not be sent or the device failed
    };
    // A function 4 request that waits answerMilliseconds for the first reply byte, counted
    // from the request's end on the wire (LineClearAt, the echo's end where the adapter
    // echoes), and the configured time-outs for the rest of the reply.
    ProbeReply ProbeInputRegisters(uint8_t slave, uint16_t start, uint16_t quantity,
                                   unsigned answerMilliseconds);

    // What the last read or write transaction saw: fault None when it succeeded. Recording it
    // costs the wire nothing: no byte is read that the transaction would not read anyway.
    const LineDiagnosis& Diagnosis() const { return diagnosis; }

    // Every frame sent and every run of bytes read goes to the tap as well; nullptr for none.
    void SetTap(LineTap* lineTap) { tap = lineTap; }

    // How long after the request's end on the wire its echo may still be completing: a USB
    // adapter hands received bytes over once per latency period (16 ms on FTDI's), and a
    // thread on a loaded machine is late to look. A copy that takes longer is no echo.
    static constexpr std::chrono::milliseconds EchoMargin{50};

private:
    // Sends the first length bytes of txBuffer after putting the CRC of the first
    // length - 2 into the last two, low byte first.
    bool SendFrame(int length);
    // Drops what waits in the input (after a failure, once the line has been quiet for a
    // frame gap), sends the request in txBuffer, then drops its echo where
    // the transceiver hands back what it sends: a whole, exact copy that has arrived by
    // EchoMargin after the request's end on the wire, and whose first byte has arrived within
    // firstByteWithin of that end. Anything else it read is held for the reply; an echo moves
    // the port's LineClearAt to its end.
    bool SendRequest(int length, std::chrono::milliseconds firstByteWithin = EchoMargin);
    void DropEcho(int length, std::chrono::milliseconds firstByteWithin);
    // The next reply byte, from what the port has handed over, within the reply's time-outs.
    // Inline: it runs for every byte, and only an empty input asks the port for more.
    bool ReadByte(uint8_t& byte)
    {
        if (inputStart == inputEnd && !FetchReplyInput())
            return false;
        byte = input[inputStart++];
        return true;
    }
    // ReadReplyBytes(at, at + 1), inline for the header bytes read one at a time.
    bool ReadReplyByte(int at)
    {
        if (!ReadByte(rxBuffer[at]))
            return ShortReply(at);
        diagnosis.replyBytes = static_cast<uint16_t>(at + 1);
        rxFilled = at + 1;
        return true;
    }
    // Asks the port for what has arrived, the first byte within the reply's time-outs (less
    // what the echo check waited in vain), or within `limits`.
    bool FetchReplyInput();
    bool FetchInput(const PortTimeouts& limits);
    bool ReadRegisters(uint8_t function, uint8_t slave, uint16_t start, uint16_t quantity);
    bool SendReadRequest(uint8_t function, uint8_t slave, uint16_t start, uint16_t quantity,
                         std::chrono::milliseconds firstEchoByteWithin = EchoMargin);
    // Skips bytes until the slave's address (at most 256 of them, the longest RTU frame), then
    // expects function.
    bool AwaitReplyStart(uint8_t slave, uint8_t function);
    // Reads reply bytes first to end - 1 into rxBuffer; a read that fails leaves the reply
    // short.
    bool ReadReplyBytes(int first, int end);
    // Records a reply that stopped before its byte at and fails the transaction.
    bool ShortReply(int at);
    // The reply of a read transaction once the request has gone out.
    bool ReadReply(uint8_t function, uint8_t slave, uint16_t quantity);
    // Whether the byte count of the read reply in rxBuffer is not that of quantity registers.
    bool WrongByteCount(uint16_t quantity) const;
    // Records the fault of the transaction under way and fails it.
    bool Fail(LineFault fault);
    // What the dropped bytes were when the slave's reply never began: a whole reply from
    // another address, or noise.
    LineFault StrayFault(uint8_t function);
    // The exception reply whose function byte has just been read.
    LineFault ExceptionFault();
    // Adds the driver's parity and framing errors since the mark to the diagnosis.
    void TakeInputErrors();
    void TapReceived();
    // The rest of a probe's reply once its first byte is in rxBuffer[0].
    ProbeReply ProbeReplyRest(uint8_t function, uint16_t quantity);

    MasterPort& port;
    int rxSize;
    int txSize;
    std::unique_ptr<uint8_t[]> rxBuffer;
    std::unique_ptr<uint8_t[]> txBuffer;
    // How much of rxBuffer the transaction under way has written: beyond it, GetRegister
    // reads 0xFF, as if the buffer were cleared before each transaction.
    int rxFilled = 0;
    LineDiagnosis diagnosis;
    // The bytes the port has handed over, from the start of the request's echo check: input
    // from inputStart to inputEnd is not taken yet, and what lies before heldEnd the echo
    // check has looked at and found no echo, so it counts as arrived in time.
    uint8_t input[2 * kMaxFrameLength];
    int inputStart = 0;
    int inputEnd = 0;
    int heldEnd = 0;
    // How long the echo check waited in vain for a first byte: the next read of the port
    // waits that much less, as the reply's wait began with the check's.
    std::chrono::milliseconds firstReadWaited{0};
    // The last transaction failed, so the rest of what it met may still be on its way.
    bool failedBefore = false;
    // The bytes the reply's synchronisation dropped, kept to tell noise from another reply.
    uint8_t strays[kMaxFrameLength];
    LineTap* tap = nullptr;
};
