// The device control block and time-outs of a transparent 8-bit Modbus line on Windows. The
// driver's parity codes (0 none, 1 odd, 2 even) are Windows' own NOPARITY, ODDPARITY and
// EVENPARITY, so they go into the DCB as they are.
#pragma once

#include "serial_port.h"

#include <windows.h>

#include <cstdint>

// Turns the DCB read from the device into that of the line: the baud rate, 8 data bits, the
// parity code, 1 stop bit, binary mode, no abort on errors, no parity check on input, and no
// flow control or character replacement, so all 256 byte values pass both ways. DTR and RTS
// keep what the device had unless they were handshake lines (RTS toggling, which RS-485
// adapters switch direction by, stays). The XON/XOFF characters and limits are set whatever
// the driver held: SetCommState refuses a DCB whose two characters are equal, which some
// CDC drivers report as 0 and 0, and limits beyond the input queue; inputQueue is the
// driver's queue size (COMMPROP's dwCurrentRxQueue), 0 where it tells none. False for a
// parity code other than 0, 1 and 2.
bool MakeLineState(DCB& dcb, uint32_t baud, uint8_t parityCode, DWORD inputQueue);

// The driver's input queue size, 0 where it tells none.
DWORD InputQueueSize(HANDLE port);

// Sets the driver's time-outs to wanted unless it holds them already, so a change of the
// time-outs between two reads (the search's probe shortens them) costs a call only then.
bool ApplyTimeouts(HANDLE port, const COMMTIMEOUTS& wanted);

// The port's time-outs as the driver's record.
COMMTIMEOUTS ToCommTimeouts(const PortTimeouts& timeouts);
