// The line's direction by RTS on Linux: first the kernel's RS-485 mode, in which the driver
// raises RTS for exactly the time it sends; where the driver has none, the port raises RTS
// itself around each frame (port_io.cpp), dropping it by the clock once the frame is out.
#pragma once

#include "line_direction.h"

#include <linux/serial.h>

struct PortState;

// Whether the RS-485 settings the kernel reports back are the ones asked for: enabled, RTS
// up while sending and down after. The kernel quietly changes what a driver cannot do, such
// as the polarity, so the read-back decides, not the ioctl's success.
bool KernelSendsWithRts(const serial_rs485& held);

// Sets up the chosen direction on a descriptor just opened and tells which way it went. For
// RTS it asks the kernel (TIOCSRS485, read back by TIOCGRS485) and otherwise drops RTS, so
// the transceiver listens until the port sends; where even that fails the device has no RTS
// to set. What it changed, state keeps for ReleaseDirection.
DirectionWay TakeDirection(int fd, LineDirection chosen, PortState& state);

// Puts back the kernel's RS-485 settings from before TakeDirection, before the port closes.
void ReleaseDirection(int fd, PortState& state);

// RTS up (before a frame) or down (once it is on the wire); false where the driver refuses.
bool SetRts(int fd, bool up);
