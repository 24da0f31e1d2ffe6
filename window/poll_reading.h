// One poll as the windows keep it beyond its text: when it ran, on which line and address,
// and what came back. The line's thread builds it from the tick's result; the window's
// thread keeps it for the trend.
#pragma once

#include "line_diagnosis.h"
#include "measurement_text.h"
#include "tick_result.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

struct PollReading {
    std::chrono::system_clock::time_point at;
    std::string portName;
    int address = 0;
    bool answered = false;
    uint8_t profile = 0;
    MeasurementSlots registers{};
    int requestsAnswered = 0;
    // What the failed exchange saw; none when the port could not be used at all.
    std::optional<LineDiagnosis> failure;

    static PollReading Of(const TickResult& polled, std::string portName, int address,
                          std::chrono::system_clock::time_point at);
};
