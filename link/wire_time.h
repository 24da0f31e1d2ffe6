// How long bytes take on the wire: the one figure both platforms' line settings derive the
// moment a frame has left the line from.
#pragma once

#include <cstdint>

// One character's time in microseconds, rounded up: a start bit, 8 data bits, the parity bit
// unless the driver's parity code is 0 (none), and 1 stop bit.
unsigned CharacterMicroseconds(uint32_t baud, uint8_t parityCode);
