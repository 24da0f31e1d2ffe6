// The readings the trend draws, kept on the window's thread from the first poll on: compact,
// since a day at one poll a second is 86,400 of them, and searchable by time, since every
// repaint looks up only the span it shows.
#pragma once

#include "poll_reading.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int TrendSeriesCount = 3;

struct TrendSample {
    int64_t ms = 0;  // since the system clock's epoch
    // NaN where the sensor gave no value; see present for which it gave.
    std::array<double, TrendSeriesCount> values{};
    uint16_t port = 0;  // index into TrendSamples::PortNames
    uint8_t address = 0;
    uint8_t profile = 0;  // of an answered poll; 0 for "No sensor"
    uint8_t present = 0;  // bit i: values[i] came from the sensor
    // "No sensor": what the exchange saw, and whether there was an exchange at all.
    LineFault fault = LineFault::None;
    bool portFailed = false;

    bool Answered() const { return profile != 0; }
    bool Has(int series) const { return (present >> series & 1) != 0; }
};

// The digits after the point a profile's values are shown with.
int ProfileDecimals(int profile);
// "No sensor"'s kind as one word: the exchange's fault, or "port" when none took place.
const char* DiagnosisKind(const TrendSample& sample);

class TrendSamples {
public:
    // At most a week at one poll a second; beyond it the oldest tenth goes at once.
    static constexpr std::size_t MaxSamples = 7 * 86'400;

    void Add(const PollReading& reading);
    void Clear();

    std::size_t Count() const { return samples.size(); }
    bool Empty() const { return samples.empty(); }
    const TrendSample& operator[](std::size_t i) const { return samples[i]; }
    const TrendSample& Back() const { return samples.back(); }
    // The first sample at or after ms.
    std::size_t LowerBound(int64_t ms) const;
    const std::string& PortName(const TrendSample& sample) const { return ports[sample.port]; }
    // Bytes held, for the figures.
    std::size_t Bytes() const;

    // Every reading held as CSV (csv_text.h): local time with its offset, port, address,
    // profile, the three values with a decimal point whatever the locale, and the kind of
    // "No sensor". Only on the window's thread (local_time_stamp.h).
    std::string CsvText() const;

private:
    std::vector<TrendSample> samples;
    std::vector<std::string> ports;
};
