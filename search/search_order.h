// The order a search tries line settings and addresses in, and what each try costs on the
// wire, which the progress's time estimate adds up.
#pragma once

#include "sensor_settings.h"

#include <chrono>
#include <vector>

// The part of all line settings and addresses a search covers. An empty list stands for the
// whole of it: every baud rate, every parity, addresses 1 to 247.
struct SearchSpace {
    std::vector<int> baudIndexes{};
    std::vector<int> parityIndexes{};
    std::vector<int> addresses{};
    bool Contains(const SensorSettings& guess) const;
    bool Whole() const { return baudIndexes.empty() && parityIndexes.empty() && addresses.empty(); }
};

// Likeliest first: the current settings when they are valid; then addresses 247 and 1 (a
// sensor's usual default and the first address anyone picks) at every baud rate and parity;
// then every other address at every baud rate and parity. Baud rates go 9600, 19200, 38400,
// 4800, 2400, 1200 and parities Even, None, Odd, the outer loop over baud rates so the line
// is reconfigured seldom. Each guess appears once. A narrowed space keeps this order and
// leaves out what lies outside it, the current settings too.
std::vector<SensorSettings> SearchOrder(const SensorSettings& current, const SearchSpace& space = {});

// The baud rate and parity indexes in the order a search tries them.
const std::vector<int>& BaudSearchOrder();
const std::vector<int>& ParitySearchOrder();

// Seconds a read request takes on the wire at these settings plus the answer time.
double ProbeSeconds(const SensorSettings& guess, unsigned answerMilliseconds);

// At least 3.5 character times: the gap that ends a Modbus RTU frame (a fixed 1.75 ms above
// 19200 baud, as the protocol allows).
std::chrono::microseconds FrameGap(int baudIndex, int parityIndex);
