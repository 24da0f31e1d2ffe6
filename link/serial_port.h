// The serial port as the tool sees it: SerialPort is one serial device opened as a file with
// deadline-bounded reads and writes and the line's settings, and the first line the Modbus
// master (modbus_master.h) can hold: it is what master_port.h asks for. It owns the device
// and nothing of the protocol; the frames are the master's. What a system keeps beside the
// handle (POSIX: read-ahead, lock files, the console; Windows: nothing) is its PortState,
// defined in link/posix or link/win32 and seen only by that system's code.
//
// Every operation reports success as a bool and leaves the object usable after a failure.
// The port is open, and held exclusively, only while a job runs: a poll, one search, one
// Set. A Set holds it to its end, until its last message box has been answered,
// as the box waits on the line's thread, so another program can have the port only between
// jobs. Nothing here allocates after construction.
#pragma once

#include "line_direction.h"
#include "master_port.h"
#include "port_handle.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

class LineInterrupt;
struct PortState;

class SerialPort : public MasterPort {
public:
    SerialPort();
    ~SerialPort() override;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens a terminal device exclusively for reading and writing. The path (at most 19
    // characters) is first copied into portName; a longer one is cut there and refused
    // without touching the system. A path that is not a serial or pseudo-terminal device
    // is refused before any driver's open runs. While the port is open, Open is refused
    // (EBUSY): the open handle is neither closed nor lost. So is a port another program
    // holds, even for root: one it made exclusive (TIOCEXCL) or announced with a UUCP lock
    // file whose process lives. On Windows: a COM port by CreateFile with share mode 0, so
    // one another program holds is refused, and anything without a comm state after it.
    // Whatever waited in the device's input before is dropped.
    bool Open(const char* path);

    // Writes count bytes and waits until the driver has sent them, all within the write
    // time-out; true only if all of them left. A pseudo-terminal, and on Windows every
    // driver, takes them sooner, before they are through on a wire: LineClearAt tells when
    // they are. On an adapter that cannot tell when its shift register is empty, the write
    // lasts at least the bytes' time on the wire from its start. False without a system
    // call when the port is not open, and without writing anything while the interrupt is
    // raised. A write that runs out of time drops what the driver still holds of it; one
    // the interrupt ends leaves it to go out.
    bool Write(const uint8_t* data, int count) override;

    // When the last frame written has left the wire: the later of Write's return and its
    // start plus the frame's time on the line at the configured speed, or the end of its
    // echo where the master heard one later (HeardLineClearAt). What waits for an answer,
    // or pauses after a frame, counts from here.
    Clock::time_point LineClearAt() const override { return lineClearAt; }
    // Sleeps until then; ends early once the interrupt is raised, as the pauses after it do.
    void AwaitLineClear() const;
    Clock::time_point WriteReturnedAt() const override { return writeReturnedAt; }
    void HeardLineClearAt(Clock::time_point at) override;

    // Reads exactly count bytes within the read time-outs; a time-out, an error or a
    // hang-up yields false.
    bool Read(uint8_t* buffer, int count);
    // The first byte within the given time-outs, and with it what the driver already has
    // (POSIX; Windows hands over the one byte).
    int ReadArrived(uint8_t* buffer, int most, const PortTimeouts& timeouts) override;
    PortTimeouts Timeouts() const override { return timeouts; }
    std::chrono::microseconds CharacterTime() const override
    {
        return std::chrono::microseconds(characterMicroseconds);
    }

    // Closes the handle, whether or not it was open, and gives up the exclusive claim.
    void Close();

    // Sets baud, 8 data bits, the driver's parity code (0 none, 1 odd, 2 even), 1 stop bit
    // and a transparent line, and derives the time-outs from the baud rate. A rate or parity
    // code it refuses leaves the line and the time-outs as they were.
    bool Configure(uint32_t baud, uint8_t parityCode);

    // Has the driver check parity and framing on input and drop the bytes that fail, or
    // stop doing so. Configure always stops it.
    bool CheckInputFraming(bool on);

    // Takes the driver's parity and framing error counters as the starting point for the
    // next failure's counts: one system call, none of the line's time.
    void MarkInputErrors();
    // The driver's parity and framing errors since the mark, which then moves to now; false
    // where the driver counts none or nothing was marked.
    bool TakeInputErrorCounts(uint32_t& parityErrors, uint32_t& framingErrors) override;

    // The parity code of the last Configure that took. A pseudo-terminal keeps no parity, so
    // a peer on one (the virtual sensor of the tests) asks here what the line would carry;
    // atomic because that peer runs on a thread of its own.
    uint8_t ParityCode() const { return parityCode.load(); }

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
    const LineInterrupt* Interrupt() const override { return interrupt; }

    const char* PortName() const { return portName; }
    bool IsOpen() const { return handle != -1; }

    // Who turns the line around from the next Open on: the adapter (the default) or RTS
    // raised while sending. Only the technician chooses it; nothing stores it. Atomic, as
    // is the way in use: the window's thread chooses and tells while the line's thread opens.
    void ChooseDirection(LineDirection direction) { directionChosen = direction; }
    LineDirection DirectionChosen() const { return directionChosen.load(); }
    // What the last Open (on Windows: Configure, which sets the DCB) made of the choice; it
    // stays after Close, so it can be told between ticks. Whatever the port changed in the
    // driver for it, Close puts back.
    DirectionWay DirectionInUse() const { return directionInUse.load(); }

    // Open refuses a port the system writes its console to (SystemConsoleError), unless it
    // is allowed: the command line's --force.
    void AllowConsole(bool allowed);

    // Waits until the line has been quiet for `silence`, counted from `quietSince` or from the
    // last byte that turned up since, and drops everything that arrived, the bytes Read holds
    // back included. A line that never falls quiet is given up on after a second. False when
    // the device fails (an adapter unplugged, a peer hung up) or once the interrupt is raised.
    bool AwaitSilence(std::chrono::microseconds silence, Clock::time_point quietSince) override;

    // Whether the device has failed or hung up: an unplugged adapter, a closed peer.
    bool LineGone() const override;

    // Whether the driver let a transfer's time-out pass without finishing it, so the port
    // fails every call until it is opened again. Only Windows drivers have been seen to.
    bool DriverSilent() const override;

    // Whether, since a port of another name was opened, the adapter has let a frame leave without
    // reporting its transmitter empty, so the writes go by the clock. Only QEMU's emulated FTDI
    // adapter has been seen to; never on Windows, whose drivers are not asked.
    bool SentUnreported() const override;

    // What this system keeps beside the handle; only its own code (and its tests) look inside.
    PortState& Platform() { return *platform; }

protected:
    // The start of Open on every system: refuses an open port and a path longer than
    // portName holds (in the system's error codes, open_errors.h), and copies the path into
    // portName. A null path is taken as empty.
    bool ClaimPortName(const char*& path);

    char portName[MaxPathLength + 1];
    PortHandle handle = -1;
    PortTimeouts timeouts;
    // One character's time on the line: a write's time on the wire, and the pace of the
    // checks whether it has left. Until Configure says otherwise: 9600 baud 8E1, the line's
    // settings at start.
    unsigned characterMicroseconds = 1146;
    // See LineClearAt and WriteReturnedAt; noted by every Write that succeeds.
    Clock::time_point lineClearAt{};
    Clock::time_point writeReturnedAt{};
    int openError = 0;
    std::atomic<DirectionWay> directionInUse{DirectionWay::Adapter};

    // Notes the end on the wire of a write of count bytes that began at start and has just
    // returned; at the computed end itself when the adapter did not report it, as the
    // write's return then came late by the time it was believed.
    void NoteWireTime(Clock::time_point start, int count, bool computedEnd = false);

private:
    const LineInterrupt* interrupt = nullptr;
    std::atomic<uint8_t> parityCode{0};
    std::atomic<LineDirection> directionChosen{LineDirection::Adapter};
    std::unique_ptr<PortState> platform;
};
