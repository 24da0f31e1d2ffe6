// --verbose: every frame of the line on standard error as it happens, in the text form a
// technician pastes into a support request.
#pragma once

#include "line_tap.h"

#include <chrono>

class FrameDump : public LineTap {
public:
    void Frame(FrameDirection direction, const uint8_t* bytes, int count) override;

private:
    using Clock = std::chrono::steady_clock;
    bool started = false;
    Clock::time_point first;
    Clock::time_point previous;
};
