// RFC 6298's gains: 1/8 for the mean, 1/4 for the variation.
#include "round_trip.h"

void RoundTripEstimate::Sample(std::chrono::microseconds measured)
{
    if (measured.count() < 0)
        measured = std::chrono::microseconds{0};
    // The first sample sets the mean to itself and the variation to half of it: 40 ms gives 40 ms
    // and 20 ms.
    if (!known) {
        smoothed = measured;
        variation = measured / 2;
        known = true;
        return;
    }
    // The absolute difference, taken this way so the variation never goes negative.
    const auto difference = measured > smoothed ? measured - smoothed : smoothed - measured;
    variation = (variation * 3 + difference) / 4;
    smoothed = (smoothed * 7 + measured) / 8;
}

unsigned RoundTripEstimate::AllowanceMilliseconds() const
{
    const auto allowance = smoothed + variation * 4;
    // Rounds up to whole milliseconds: 1001 µs gives 2 ms.
    return static_cast<unsigned>((allowance.count() + 999) / 1000);
}
