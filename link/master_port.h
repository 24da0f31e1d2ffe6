// All the Modbus master asks of the line it talks over, so that the master keeps its frames
// in buffers of its own and knows nothing of the device: a serial port (SerialPort, port.h) is
// one such line, and a port over the network would be another. The master holds one by
// reference and calls it a few times a transaction, never once per byte.
#pragma once

#include <chrono>
#include <cstdint>

class LineInterrupt;

// Time-outs in milliseconds with the meaning of the classic serial time-out record: a read of
// n bytes may take readTotalMultiplier * n + readTotalConstant in all and readInterval
// between two bytes; a write of n bytes writeTotalMultiplier * n + writeTotalConstant.
struct PortTimeouts {
    unsigned readInterval = 32;
    unsigned readTotalMultiplier = 132;
    unsigned readTotalConstant = 200;
    unsigned writeTotalMultiplier = 1000;
    unsigned writeTotalConstant = 20;

    // The time-outs a serial port's Configure sets for a baud rate of at least 1200.
    static PortTimeouts ForBaud(uint32_t baud);
};

class MasterPort {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~MasterPort() = default;

    // Sends count bytes, all within the write time-out; true only if all of them left. Fails
    // without sending anything while the interrupt is raised.
    virtual bool Write(const uint8_t* data, int count) = 0;
    // When the last frame written has left the wire, and the moment Write returned, both as
    // Write took them: what waits for an answer counts from the first, and a caller that
    // would look at the clock right after the write takes the second instead.
    virtual Clock::time_point LineClearAt() const = 0;
    virtual Clock::time_point WriteReturnedAt() const = 0;
    // The frame's echo was heard to end at `at`: the far end heard the frame's end no
    // earlier, so LineClearAt moves there if that is later.
    virtual void HeardLineClearAt(Clock::time_point at) = 0;

    // The time-outs the line's settings call for.
    virtual PortTimeouts Timeouts() const = 0;
    // Reads at least one byte and at most `most`: the first within the read time-outs for one
    // byte, then whatever has already arrived with it, without waiting. The count read; 0 on
    // a time-out, an error, a hang-up or the interrupt.
    virtual int ReadArrived(uint8_t* buffer, int most, const PortTimeouts& timeouts) = 0;
    // Waits until the line has been quiet for `silence`, counted from `quietSince` or from the
    // last byte that turned up since, and drops everything that arrived. With no silence
    // asked for, it only drops what is there, and quietSince is not looked at. False when the
    // line fails or once the interrupt is raised.
    virtual bool AwaitSilence(std::chrono::microseconds silence, Clock::time_point quietSince) = 0;
    // One character's time on the line at its present settings.
    virtual std::chrono::microseconds CharacterTime() const = 0;

    // What ends every wait of the line from outside; nullptr for none.
    virtual const LineInterrupt* Interrupt() const = 0;

    // Whether the line has failed or hung up.
    virtual bool LineGone() const = 0;
    // Whether the line's driver let a time-out pass without finishing a transfer, so every
    // call fails until the line is opened again.
    virtual bool DriverSilent() const = 0;
    // Whether frames leave without the line reporting them sent, so the writes go by the clock.
    virtual bool SentUnreported() const = 0;
    // The parity and framing errors counted since the last count (or the line's mark); false
    // where the line counts none.
    virtual bool TakeInputErrorCounts(uint32_t& parityErrors, uint32_t& framingErrors) = 0;
};
