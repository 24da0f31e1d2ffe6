// How long bytes take on the wire: the one figure both platforms' line settings derive the
// moment a frame has left the line from.
#pragma once

#include <chrono>
#include <cstdint>

class LineInterrupt;

// One character's time in microseconds, rounded up: a start bit, 8 data bits, the parity bit
// unless the driver's parity code is 0 (none), and 1 stop bit.
unsigned CharacterMicroseconds(uint32_t baud, uint8_t parityCode);

// When count characters begun at start have left the wire.
inline std::chrono::steady_clock::time_point WireEnd(std::chrono::steady_clock::time_point start,
                                                     int count, unsigned characterMicroseconds)
{
    return start + std::chrono::microseconds(static_cast<long long>(count) * characterMicroseconds);
}

// Sleeps until `at` (rounded up to the millisecond); ends early once the interrupt, if any,
// is raised.
void SleepUntil(std::chrono::steady_clock::time_point at, const LineInterrupt* interrupt);
