// --verbose: every frame of the line on standard error as it happens, in the text form a
// technician pastes into a support request.
#pragma once

#include "line_tap.h"

#include <chrono>

class LinePort;

class FrameDump : public LineTap {
public:
    // The port whose adapter's ways are told once, beside the frames that showed them.
    explicit FrameDump(const LinePort& port)
        : port(port)
    {
    }
    void Frame(FrameDirection direction, const uint8_t* bytes, int count) override;

private:
    const LinePort& port;
    bool toldSentUnreported = false;
    using Clock = std::chrono::steady_clock;
    bool started = false;
    Clock::time_point first;
    Clock::time_point previous;
};
