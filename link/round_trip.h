// The network's round trip as the line's read bounds count it: smoothed the way TCP smooths
// its own (RFC 6298), so one slow answer widens the bounds for a while without one quick
// answer narrowing them at once.
#pragma once

#include <chrono>

class RoundTripEstimate {
public:
    // Forgets every sample: another server starts from its first.
    void Reset()
    {
        known = false;
        smoothed = variation = std::chrono::microseconds{0};
    }
    // One measured round trip.
    void Sample(std::chrono::microseconds measured);

    std::chrono::microseconds Smoothed() const { return smoothed; }
    // What the read bounds add: the smoothed round trip and four times its variation,
    // rounded up to whole milliseconds, as the bounds are counted in them; 0 before any
    // sample.
    unsigned AllowanceMilliseconds() const;

private:
    bool known = false;
    std::chrono::microseconds smoothed{0};
    std::chrono::microseconds variation{0};
};
