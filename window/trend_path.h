// Decimation: the samples of one series within a span become a line of at most four points
// per pixel column (the column's first value, its minimum and maximum in the order they
// came, its last), so a spike of one sample among a day's still reaches its column. Samples
// without a value ("No sensor", a value the poll lacked) and non-finite ones break the line;
// the non-finite ones are reported by column so they can be marked instead.
#pragma once

#include "trend_picture.h"
#include "trend_samples.h"

#include <cstdint>
#include <vector>

// Where the span's times and a scale's values fall in the plot.
struct TrendMapping {
    int64_t fromMs = 0, toMs = 1;
    LayoutRect plot{0, 0, 1, 1};
    double low = 0, high = 1;

    int Column(int64_t ms) const;
    int Row(double value) const;
};

enum class NonFinite { NaN, PlusInfinity, MinusInfinity };

struct NonFiniteMark {
    int x;
    NonFinite kind;
    bool operator==(const NonFiniteMark&) const = default;
};

struct SeriesPath {
    std::vector<std::vector<TrendPoint>> runs;  // each drawn as one line
    std::vector<NonFiniteMark> marks;           // one per column and kind
};

// The finite extremes of series in samples first..last (exclusive); low > high when none.
void SeriesRange(const TrendSamples& samples, std::size_t first, std::size_t last, int series,
                 double& low, double& high);
SeriesPath SeriesPathOf(const TrendSamples& samples, std::size_t first, std::size_t last,
                        int series, const TrendMapping& mapping);
