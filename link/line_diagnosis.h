// What a transaction saw on the line when it failed, kept by the master so the window and
// the command line can tell the technician why there is no sensor rather than only that
// there is none. Plain data, overwritten by every transaction, never allocated.
#pragma once

#include <cstdint>

enum class LineFault : uint8_t {
    None,        // the transaction succeeded
    LineFailed,  // the request did not go out, or the device failed while waiting
    Silence,     // nothing at all came back
    Noise,       // bytes came back, none of them the start of the slave's reply
    OtherSlave,  // a whole, valid reply came back from another address
    Exception,   // the slave answered with an exception reply
    ShortReply,  // the slave's reply began and then stopped
    Malformed,   // the slave's address came back, followed by what fits no reply
    BadCrc,      // the slave's reply came whole but failed its checksum
    WrongLength, // a sound read reply from the slave, of another number of registers
    DriverSilent,  // the port's driver never finished a transfer, even past its time-out
};

struct LineDiagnosis {
    LineFault fault = LineFault::None;
    uint16_t strayBytes = 0;    // bytes before the slave's address, dropped unread
    uint16_t replyBytes = 0;    // bytes read from the slave's address on
    uint8_t exceptionCode = 0;  // of an exception reply; 0 when its code had not arrived
    uint8_t otherSlave = 0;     // the address of the foreign reply
    // Counted by the driver since the port's mark (MarkInputErrors) where it counts them;
    // a pseudo-terminal has no such counters and leaves both 0.
    uint32_t parityErrors = 0;
    uint32_t framingErrors = 0;
    // Of a reply of the wrong length: its byte count and the registers the request asked for.
    uint8_t replyByteCount = 0;
    uint16_t quantityAsked = 0;
    // The adapter let a frame go without reporting that it had sent it (SerialPort::
    // SentUnreported): not a fault, but worth telling with one.
    bool sentUnreported = false;
    // The request came back whole before any reply: the adapter hears itself send.
    bool echoed = false;
};

// The fault as one lower-case word for scripts: "silence", "noise", "bad-crc", ...
const char* LineFaultName(LineFault fault);
