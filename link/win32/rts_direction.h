// The line's direction by RTS on Windows: first the driver's own toggling (the DCB's
// RTS_CONTROL_TOGGLE), and where SetCommState refuses it or the driver does not keep it, RTS
// raised and dropped by the port around each frame (EscapeCommFunction).
#pragma once

#include "line_direction.h"

#include <windows.h>

// The DCB's RTS for a way of the direction: the driver's toggling, or RTS held low while the
// line is idle, for the port to raise around each frame and so the transceiver listens in
// between. The adapter's way leaves it as the device has it.
void SetDirectionState(DCB& dcb, DirectionWay way);

// Sets the line's DCB with the chosen direction and tells which way it went; false only when
// the device refuses even the DCB without it. For RTS it tries the driver's toggling, read
// back, and otherwise RTS held low, then drops RTS once by hand: where that fails, the
// device has no RTS to set.
bool SetLineWithDirection(HANDLE port, DCB& state, LineDirection chosen, DirectionWay& way);

// RTS up or down by hand. usbser.sys, the driver of CDC adapters, sends the modem lines to
// the adapter only when DTR changes, so DTR is set again as the DCB has it right after; the
// adapter then gets RTS with it; dtrOn is DTR as the DCB has it. False where the driver refuses RTS.
bool SetRts(HANDLE port, bool dtrOn, bool up);
