// What SerialPort keeps beside the descriptor on POSIX systems: the bytes read ahead, what Open
// consults before it takes a device, what the writes need to know of the adapter, and the
// driver's error counters at the mark.
#pragma once

#include "line_direction.h"

#include <linux/serial.h>

#include <cstdint>
#include <string>

struct PortState {
    // Where serial programs' lock files (LCK..ttyUSB0) are looked for: /var/lock, unless a
    // test needs a directory of its own.
    std::string lockDirectory = "/var/lock";
    // Open refuses the tty the kernel writes its console to unless consoleAllowed. The
    // console's ttys are listed in this file, unless a test needs a list of its own.
    std::string consoleList = "/sys/class/tty/console/active";
    bool consoleAllowed = false;

    // Set by Open for a USB adapter whose driver cannot tell when its shift register is
    // empty: its queue runs dry while the frame is still inside the adapter, so a write there
    // lasts at least the frame's time on the wire from its start.
    bool waitsForWireTime = false;

    // Set by a write, until a port of another name is opened, once the driver's queue ran dry and the adapter
    // still claimed to be sending past any time a frame could take: the emulated FTDI
    // adapter of QEMU never reports its transmitter empty. Later writes go by the clock.
    bool sentUnreported = false;

    // Set by Open where the driver answers TIOCSERGETLSR: only then do the writes ask it.
    bool reportsLineStatus = false;

    // Reads the UART's line status (TIOCSERGETLSR) unless a test stands in for the driver;
    // false where the driver has none.
    bool (*readLineStatus)(int fd, unsigned& lineStatus) = nullptr;

    // How the line's direction goes since Open (see rts_direction.h), and the kernel's RS-485
    // settings from before Open changed them, put back at Close.
    DirectionWay direction = DirectionWay::Adapter;
    bool rs485Changed = false;
    serial_rs485 rs485Before{};

    // Bytes the driver handed over with an earlier read() that Read has not given out yet:
    // a reply that has already arrived costs one system call rather than one per byte, and
    // the time-outs still bound the silence after the last byte. Dropped at Close, as a
    // serial driver drops its input when the port is closed.
    uint8_t arrived[64];
    int arrivedStart = 0;
    int arrivedEnd = 0;

    bool inputErrorsMarked = false;
    uint32_t markedParityErrors = 0;
    uint32_t markedFramingErrors = 0;
};
