// The serial line as the tool sees it: MyPort is one serial device opened as a file with
// deadline-bounded reads and writes; MyRs232Port adds the line settings and the Modbus RTU
// master (functions 3, 4 and 16) that builds its frames in the port's own buffers.
//
// Every operation reports success as a bool and leaves the object usable after a failure.
// The port is opened, configured, used and closed within one tick of the window's cycle;
// nothing here keeps the device open between ticks. The buffers are allocated once, at
// construction, and no transaction allocates.
#pragma once

#include "line_diagnosis.h"
#include "line_tap.h"
#include "rtu_frame.h"
#include "port_handle.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

class LineInterrupt;

class MyPort {
public:
    // Buffer sizes: the receive buffer's first, the transmit buffer's second.
    MyPort(int rxSize, int txSize);
    virtual ~MyPort();
    MyPort(const MyPort&) = delete;
    MyPort& operator=(const MyPort&) = delete;

    // Opens a terminal device exclusively for reading and writing. The path (at most 19
    // characters) is first copied into portName; a longer one is cut there and refused
    // without touching the system. A path that is not a serial or pseudo-terminal device
    // is refused before any driver's open runs. While the port is open, Open is refused
    // (EBUSY): the open handle is neither closed nor lost. So is a port another program
    // holds, even for root: one it made exclusive (TIOCEXCL) or announced with a UUCP lock
    // file whose process lives. On Windows: a COM port by CreateFile with share mode 0, so
    // one another program holds is refused, and anything without a comm state after it.
    // Whatever waited in the device's input before is dropped.
    virtual bool Open(const char* path);

    // Writes count bytes and waits until the driver has sent them, all within the write
    // time-out; true only if all of them left. On an adapter that cannot tell when its
    // shift register is empty, the write lasts at least the bytes' time on the wire from
    // its start. False without a system call when the port is not open, and without writing
    // anything while the interrupt is raised. A write that runs out of time drops what the
    // driver still holds of it; one the interrupt ends leaves it to go out.
    virtual bool Write(const uint8_t* data, int count);

    // Reads exactly count bytes within the read time-outs; a time-out, an error or a
    // hang-up yields false.
    bool Read(uint8_t* buffer, int count);

    // Closes the handle, whether or not it was open, and gives up the exclusive claim.
    void Close();

    // The reason of the last failed Open, as errno (Windows: GetLastError's code) or
    // SystemConsoleError, 0 when the last Open succeeded, kept only so the window can tell
    // the technician why a port cannot be opened.
    int OpenError() const { return openError; }
    static constexpr int SystemConsoleError = -1;  // no errno has this value

    // The longest path Open takes.
    static constexpr size_t MaxPathLength = 19;

    // Every wait of Read and Write also ends, and fails, once this is raised; nullptr for
    // none. A frame of which write() has taken a part is still finished: the line never
    // sees half a frame. The interrupt must outlive the port or be replaced first.
    void SetInterrupt(const LineInterrupt* lineInterrupt) { interrupt = lineInterrupt; }
    const LineInterrupt* Interrupt() const { return interrupt; }

    const char* PortName() const { return portName; }
    bool IsOpen() const { return handle != -1; }

    // Where serial programs' lock files (LCK..ttyUSB0) are looked for: /var/lock, unless a
    // test needs a directory of its own. Windows has no such files; there it is not used.
    void SetLockDirectory(std::string directory) { lockDirectory = std::move(directory); }

    // Open refuses the tty the kernel writes its console to (SystemConsoleError), unless it
    // is allowed: the command line's --force. The console's ttys are listed in
    // /sys/class/tty/console/active, unless a test needs a list of its own.
    void AllowConsole(bool allowed) { consoleAllowed = allowed; }
    void SetConsoleList(std::string file) { consoleList = std::move(file); }

    // Waits until the line has been quiet for `silence`, counted from `quietSince` or from the
    // last byte that turned up since, and drops everything that arrived, the bytes Read holds
    // back included. A line that never falls quiet is given up on after a second. False when
    // the device fails (an adapter unplugged, a peer hung up) or once the interrupt is raised.
    bool AwaitSilence(std::chrono::microseconds silence,
                      std::chrono::steady_clock::time_point quietSince);

    // Whether the device has failed or hung up: an unplugged adapter, a closed peer.
    bool LineGone() const;

    // Whether the driver let a transfer's time-out pass without finishing it, so the port
    // fails every call until it is opened again. Only Windows drivers have been seen to.
    bool DriverSilent() const { return driverSilent; }

protected:
    // Time-outs in milliseconds with the meaning of the classic serial time-out record:
    // a read of n bytes may take readTotalMultiplier * n + readTotalConstant in all and
    // readInterval between two bytes; a write of n bytes writeTotalMultiplier * n +
    // writeTotalConstant. Configure sets them from the baud rate.
    struct Timeouts {
        unsigned readInterval = 32;
        unsigned readTotalMultiplier = 132;
        unsigned readTotalConstant = 200;
        unsigned writeTotalMultiplier = 1000;
        unsigned writeTotalConstant = 20;
    };

    char portName[MaxPathLength + 1];
    PortHandle handle = -1;
    int rxSize;
    int txSize;
    std::unique_ptr<uint8_t[]> rxBuffer;
    std::unique_ptr<uint8_t[]> txBuffer;
    Timeouts timeouts;
    // One character's time on the line, which paces the checks whether a write has left.
    // Until Configure says otherwise: 9600 baud 8E1, the line's settings at start.
    unsigned characterMicroseconds = 1146;
    int openError = 0;
    std::string lockDirectory = "/var/lock";
    std::string consoleList = "/sys/class/tty/console/active";
    bool consoleAllowed = false;
    // Set by Open for a USB adapter whose driver cannot tell when its shift register is
    // empty: its queue runs dry while the frame is still inside the adapter, so a write there
    // lasts at least the frame's time on the wire from its start.
    bool waitsForWireTime = false;
    bool driverSilent = false;

    // Bytes the driver handed over with an earlier read() that Read has not given out yet:
    // a reply that has already arrived costs one system call rather than one per byte, and
    // the time-outs still bound the silence after the last byte. Dropped at Close, as a
    // serial driver drops its input when the port is closed.
    uint8_t arrived[64];
    int arrivedStart = 0;
    int arrivedEnd = 0;

private:
    int InterruptFd() const;

    const LineInterrupt* interrupt = nullptr;

    // Read when more is asked for than has arrived: reads the driver and waits within the
    // time-outs.
    bool ReadWaiting(uint8_t* buffer, int count);
    // Waits until the driver holds none of the bytes written; false at the deadline.
    bool AwaitSent(std::chrono::steady_clock::time_point deadline);
    // Waits until the time count characters take on the line has passed since start.
    bool AwaitWireTime(std::chrono::steady_clock::time_point start, int count);
    // After a failed write: empties the driver's queue if the write ran out of time.
    void DropUnsentAfterDeadline(std::chrono::steady_clock::time_point deadline);
};

class MyRs232Port : public MyPort {
public:
    MyRs232Port(int rxSize, int txSize);

    bool Open(const char* path) override;

    // Sets baud, 8 data bits, the driver's parity code (0 none, 1 odd, 2 even), 1 stop bit
    // and a transparent line, and derives the time-outs from the baud rate. A rate or parity
    // code it refuses leaves the line and the time-outs as they were.
    bool Configure(uint32_t baud, uint8_t parityCode);

    // Modbus CRC-16 (reflected 0xA001, initial 0xFFFF) over at most 255 bytes.
    static uint16_t Crc16(const uint8_t* data, uint8_t length);

    // Sends the first length bytes of txBuffer after putting the CRC of the first
    // length - 2 into the last two, low byte first.
    bool SendFrame(int length);

    bool ReadHoldingRegisters(uint8_t slave, uint16_t start, uint16_t quantity);
    bool ReadInputRegisters(uint8_t slave, uint16_t start, uint16_t quantity);
    // data holds 2 * quantity bytes in wire order; slave 0 broadcasts and reads nothing.
    bool WriteMultipleRegisters(uint8_t slave, uint16_t start, uint16_t quantity,
                                const uint8_t* data);

    // Register index of the last read reply, taken from rxBuffer as it stands.
    uint16_t GetRegister(uint16_t index) const;

    // Has the driver check parity and framing on input and drop the bytes that fail, or
    // stop doing so. Configure always stops it.
    bool CheckInputFraming(bool on);

    enum class ProbeReply {
        Silent,      // nothing from the slave within the answer time
        Answered,    // a reply from the slave with a good CRC, normal or exception
        Garbled,     // a reply began with the slave's address but was not a valid frame
        LineFailed,  // the request could not be sent or the device failed
    };
    // A function 4 request that waits answerMilliseconds for the first reply byte, counted
    // from when Write returns, and the configured time-outs for the rest of the reply.
    ProbeReply ProbeInputRegisters(uint8_t slave, uint16_t start, uint16_t quantity,
                                   unsigned answerMilliseconds);

    // What the last read or write transaction saw: fault None when it succeeded. Recording it
    // costs the wire nothing: no byte is read that the transaction would not read anyway.
    const LineDiagnosis& Diagnosis() const { return diagnosis; }

    // Takes the driver's parity and framing error counters as the starting point for the
    // next failure's counts: one system call, none of the line's time.
    void MarkInputErrors();

    // Every frame sent and every run of bytes read goes to the tap as well; nullptr for none.
    void SetTap(LineTap* lineTap) { tap = lineTap; }

    // The parity code of the last Configure that took. A pseudo-terminal keeps no parity, so
    // a peer on one (the virtual sensor of the tests) asks here what the line would carry;
    // atomic because that peer runs on a thread of its own.
    uint8_t ParityCode() const { return parityCode.load(); }

private:
    bool ReadRegisters(uint8_t function, uint8_t slave, uint16_t start, uint16_t quantity);
    bool SendReadRequest(uint8_t function, uint8_t slave, uint16_t start, uint16_t quantity);
    // Skips bytes until the slave's address (at most 256 of them, the longest RTU frame), then
    // expects function.
    bool AwaitReplyStart(uint8_t slave, uint8_t function);
    // Reads reply bytes first to end - 1 into rxBuffer, one read each; a read that fails
    // leaves the reply short.
    bool ReadReplyBytes(int first, int end);
    // The reply of a read transaction once the request has gone out.
    bool ReadReply(uint8_t function, uint8_t slave);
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
    ProbeReply ProbeReplyRest(uint8_t function);

    std::atomic<uint8_t> parityCode{0};

    LineDiagnosis diagnosis;
    // The bytes the reply's synchronisation dropped, kept to tell noise from another reply.
    uint8_t strays[kMaxFrameLength];
    LineTap* tap = nullptr;
    bool inputErrorsMarked = false;
    uint32_t markedParityErrors = 0;
    uint32_t markedFramingErrors = 0;
};
