// What a line over the network does with the baud rate and parity chosen here, in the words
// the window shows beneath a reading and the command line's -v prints: over raw TCP they
// only time the frames, as the gateway keeps its own; over RFC 2217 they were set on the far
// side.
#pragma once

#include "network_address.h"
#include "sensor_settings.h"

#include <chrono>
#include <cstdint>
#include <string>

class LinePort;

// roundTrip is the connection's measured round trip, left out while none is known (zero).
std::string NetworkLineWords(NetworkKind kind, uint32_t baud, const std::string& parityName,
                             std::chrono::microseconds roundTrip);

// The words for the port as it was opened and configured with the settings `at`; "" for a
// serial port.
std::string NetworkLineWords(const LinePort& port, const SensorSettings& at);

// A round trip as a technician reads it: "0.42 ms" below 10 ms, "37 ms" above.
std::string RoundTripText(std::chrono::microseconds roundTrip);
