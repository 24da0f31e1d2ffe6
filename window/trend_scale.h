// The trend's scales: value axes on round numbers (1, 2 or 5 times a power of ten) that
// still read well for a flat signal, and a time axis on round steps of the local wall
// clock with the date where the day changes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ValueScale {
    double low = 0, high = 1;  // the axis' ends, themselves on ticks
    double step = 1;
    int decimals = 0;  // what a tick's label needs, no more
    std::vector<double> ticks;
};

// An axis holding low..high (the finite extremes drawn) with at most about maxTicks ticks.
// A flat signal, low == high, gets a range of the power of ten below it around it; no
// finite value at all (low > high) gets 0..1.
ValueScale ValueScaleFor(double low, double high, int maxTicks);
// A tick's label: its decimals, the separator given (the locale's).
std::string TickLabel(const ValueScale& scale, double tick, std::string_view separator);

struct TimeTick {
    int64_t ms = 0;
    std::string time;  // hh:mm:ss, local
    std::string date;  // yyyy-mm-dd at the first tick and where the day changes, else empty
};

// Ticks on a round local-time step within fromMs..toMs (ms since the epoch), the smallest
// step giving at most maxTicks of them. Only on the window's thread (local time has one
// buffer).
std::vector<TimeTick> TimeTicks(int64_t fromMs, int64_t toMs, int maxTicks);
// A moment as the cursor shows it: hh:mm:ss local.
std::string ClockText(int64_t ms);
