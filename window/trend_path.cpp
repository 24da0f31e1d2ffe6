// One pass over the samples, a column at a time: a day's readings on a wide window are a few
// thousand points to draw, whatever the number of samples.
#include "trend_path.h"

#include <algorithm>
#include <cmath>

// Clamping the span to at least 1 ms keeps a zero-width span from dividing by zero, and times
// outside the span land on the first or last column. For example, fromMs 0, toMs 1000, width 100:
// ms 505 gives floor(50.5) = 50, so left + 50, and ms 1000 gives 100, clamped to 99.
int TrendMapping::Column(int64_t ms) const
{
    const double span = static_cast<double>(std::max<int64_t>(1, toMs - fromMs));
    const auto x = static_cast<int>(std::floor((ms - fromMs) / span * plot.width));
    return plot.left + std::clamp(x, 0, plot.width - 1);
}

// The high end maps to the top row and the low end to the bottom one; a scale with high not above
// low puts every value at mid-height. For example, low 0, high 10, height 101: value 7.5 gives
// fraction 0.25, so row top + 25.
int TrendMapping::Row(double value) const
{
    const double fraction = high > low ? (high - value) / (high - low) : 0.5;
    const auto y = static_cast<int>(std::lround(fraction * (plot.height - 1)));
    return plot.top + std::clamp(y, 0, plot.height - 1);
}

void SeriesRange(const TrendSamples& samples, std::size_t first, std::size_t last, int series,
                 double& low, double& high)
{
    // Starting at the opposite infinities leaves low > high when no sample in the range has a
    // finite value, which is how callers learn there was none.
    low = HUGE_VAL;
    high = -HUGE_VAL;
    for (std::size_t i = first; i < last; ++i) {
        const TrendSample& sample = samples[i];
        const double value = sample.values[series];
        if (sample.Has(series) && std::isfinite(value)) {
            low = std::min(low, value);
            high = std::max(high, value);
        }
    }
}

namespace {

// The finite values of the pixel column being gathered; x of -1 means no column is open.
struct ColumnValues {
    int x = -1;
    double first = 0, last = 0, min = 0, max = 0;
    bool minFirst = true;  // the minimum came before the maximum
};

void AppendColumn(const ColumnValues& column, const TrendMapping& mapping,
                  std::vector<TrendPoint>& run)
{
    // A point equal to the one before is dropped, so a column of equal values adds a single point.
    const auto add = [&](double value) {
        const TrendPoint point{column.x, mapping.Row(value)};
        if (run.empty() || run.back() != point)
            run.push_back(point);
    };
    add(column.first);
    // Minimum and maximum go in the order they came, so the line passes through them as the signal
    // did.
    add(column.minFirst ? column.min : column.max);
    add(column.minFirst ? column.max : column.min);
    add(column.last);
}

NonFinite KindOf(double value)
{
    if (std::isnan(value))
        return NonFinite::NaN;
    return value > 0 ? NonFinite::PlusInfinity : NonFinite::MinusInfinity;
}

}  // namespace

SeriesPath SeriesPathOf(const TrendSamples& samples, std::size_t first, std::size_t last,
                        int series, const TrendMapping& mapping)
{
    SeriesPath path;
    std::vector<TrendPoint> run;
    ColumnValues column;
    // Flushes the open column's points into the run and closes the column.
    const auto endColumn = [&] {
        if (column.x >= 0)
            AppendColumn(column, mapping, run);
        column.x = -1;
    };
    // Ends the current line; the next finite value starts a fresh run.
    const auto endRun = [&] {
        endColumn();
        // A lone point is drawn as a dot one pixel long.
        if (run.size() == 1)
            run.push_back({run[0].x + 1, run[0].y});
        if (!run.empty())
            path.runs.push_back(std::move(run));
        run.clear();
    };
    for (std::size_t i = first; i < last; ++i) {
        const TrendSample& sample = samples[i];
        const double value = sample.values[series];
        if (!sample.Has(series)) {
            endRun();
            continue;
        }
        const int x = mapping.Column(sample.ms);
        if (!std::isfinite(value)) {
            endRun();
            // Columns only grow, so a repeat can only be among the last column's marks.
            const NonFiniteMark mark{x, KindOf(value)};
            bool seen = false;
            for (auto m = path.marks.rbegin(); m != path.marks.rend() && m->x == x; ++m)
                seen = seen || *m == mark;
            if (!seen)
                path.marks.push_back(mark);
            continue;
        }
        // A new column starts with the sample's value as its first, last, minimum and maximum.
        if (x != column.x) {
            endColumn();
            column = {x, value, value, value, value, true};
            continue;
        }
        column.last = value;
        if (value < column.min) {
            column.min = value;
            // Whichever extreme changed last came later, so a new minimum means the maximum came
            // first.
            column.minFirst = false;
        }
        if (value > column.max) {
            column.max = value;
            column.minFirst = true;
        }
    }
    // Flushes whatever run is still open after the last sample.
    endRun();
    return path;
}
