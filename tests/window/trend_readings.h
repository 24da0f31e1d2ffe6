// Readings for the trend's tests, benchmarks and screenshots, shared by the Qt and the Win32
// side so both draw the very same samples: a poll's reading from three singles, ten minutes
// with a gap and a NaN, and a day at one poll a second.
#pragma once

#include "trend_samples.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

// 2026-12-13 08:00:00 UTC.
inline constexpr int64_t TrendTestStart = 1'797'148'800'000;

inline PollReading ProfileOneReading(int64_t ms, float a, float b, float c, int address = 247,
                                     const std::string& port = "ttyUSB0")
{
    PollReading reading;
    reading.at = std::chrono::system_clock::time_point{std::chrono::milliseconds{ms}};
    reading.portName = port;
    reading.address = address;
    reading.answered = true;
    reading.profile = 1;
    reading.requestsAnswered = 3;
    const float values[] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        const auto bits = std::bit_cast<uint32_t>(values[i]);
        reading.registers[2 * i] = static_cast<uint16_t>(bits & 0xFFFF);
        reading.registers[2 * i + 1] = static_cast<uint16_t>(bits >> 16);
    }
    return reading;
}

inline PollReading NoSensorReading(int64_t ms, LineFault fault = LineFault::Silence)
{
    PollReading reading = ProfileOneReading(ms, 0, 0, 0);
    reading.answered = false;
    reading.failure = LineDiagnosis{.fault = fault};
    return reading;
}

// Ten minutes at one poll a second: three shapes, a minute without a sensor from 5:00, and
// one poll at 7:30 whose second value is NaN.
inline void AddTenMinutes(TrendSamples& samples)
{
    for (int i = 0; i < 600; ++i) {
        const int64_t ms = TrendTestStart + 1000 * i;
        if (i >= 300 && i < 360) {
            samples.Add(NoSensorReading(ms));
            continue;
        }
        const float b = i == 450 ? std::numeric_limits<float>::quiet_NaN() : -5.0f + i % 7;
        samples.Add(ProfileOneReading(ms, 20.0f + 5.0f * std::sin(i * 0.05f), b, 1000.0f + i));
    }
}

// count polls a second apart from start: a temperature that warms by day, a humidity that
// follows it with spikes now and then, a pressure that drifts; the sensor off its line for
// ten minutes at a third of the way, and given a new address at two thirds.
inline void AddDay(TrendSamples& samples, int64_t start, int count)
{
    const double pi = 3.14159265358979;
    for (int i = 0; i < count; ++i) {
        const int64_t ms = start + 1000LL * i;
        if (i >= count / 3 && i < count / 3 + 600) {
            samples.Add(NoSensorReading(ms));
            continue;
        }
        const double day = 2 * pi * i / 86'400.0;
        const double noise = std::sin(i * 12.9898) * 0.05;
        const float temperature = static_cast<float>(18 + 4 * std::sin(day - pi / 2) + noise);
        const float humidity =
            static_cast<float>(55 - 8 * std::sin(day - pi / 2) + (i % 9'973 == 0 ? 20 : 0));
        const float pressure = static_cast<float>(1013 + 3 * std::sin(day / 3) + noise);
        samples.Add(
            ProfileOneReading(ms, temperature, humidity, pressure, i < 2 * count / 3 ? 247 : 12));
    }
}
