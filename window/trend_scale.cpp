// Ticks are whole multiples of the step, each computed from its own index, so no error
// accumulates along an axis and a label never reads 0.30000000000000004.
#include "trend_scale.h"

#include "measurement_text.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

double NiceStep(double raw)
{
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0})
        if (factor * power >= raw * (1 - 1e-12))
            return factor * power;
    return 10 * power;
}

struct LocalDay {
    std::tm clock{};
    int offsetSeconds = 0;  // local minus UTC
};

LocalDay LocalAt(int64_t ms)
{
    const auto seconds = static_cast<std::time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    LocalDay day;
    const std::tm* local = std::localtime(&seconds);
    if (local == nullptr)
        return day;
    day.clock = *local;
    // The local calendar read as if it were UTC, minus the instant (local_time_stamp.cpp).
    using namespace std::chrono;
    const std::tm& t = day.clock;
    const sys_days date{year{t.tm_year + 1900} / (t.tm_mon + 1) / t.tm_mday};
    const int64_t localSeconds =
        duration_cast<std::chrono::seconds>(date.time_since_epoch()).count() + t.tm_hour * 3600 +
        t.tm_min * 60 + t.tm_sec;
    day.offsetSeconds = static_cast<int>(localSeconds - static_cast<int64_t>(seconds));
    return day;
}

std::string Clock(const std::tm& t)
{
    char text[40];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

std::string Date(const std::tm& t)
{
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return text;
}

// Steps that divide a day, so ticks fall on the same clock times every day, then days.
constexpr std::array<int64_t, 22> TimeSteps{
    1,    2,    5,    10,    15,    30,    60,    120,    300,    600,     900,
    1800, 3600, 7200, 10800, 21600, 43200, 86400, 172800, 604800, 2419200, 31536000};

}  // namespace

ValueScale ValueScaleFor(double low, double high, int maxTicks)
{
    ValueScale scale;
    if (!(low <= high) || !std::isfinite(low) || !std::isfinite(high)) {
        low = 0;
        high = 1;
    } else if (low == high) {
        const double half = low == 0 ? 1 : std::pow(10.0, std::floor(std::log10(std::abs(low))));
        low -= half;
        high += half;
    }
    const double raw = (high - low) / std::max(1, maxTicks);
    // Two floats far apart may differ by more than a double holds.
    scale.step = std::isfinite(raw) ? NiceStep(raw) : NiceStep(high / maxTicks - low / maxTicks);
    const double first = std::floor(low / scale.step);
    const double last = std::ceil(high / scale.step);
    scale.low = first * scale.step;
    scale.high = last * scale.step;
    for (double k = first; k <= last; ++k)
        scale.ticks.push_back(k * scale.step);
    scale.decimals = std::max(0, -static_cast<int>(std::floor(std::log10(scale.step) + 1e-9)));
    return scale;
}

std::string TickLabel(const ValueScale& scale, double tick, std::string_view separator)
{
    // A tick of 0 computed as -0.0 * step would read "-0".
    return FormatFixed(tick == 0 ? 0.0 : tick, scale.decimals, separator);
}

std::vector<TimeTick> TimeTicks(int64_t fromMs, int64_t toMs, int maxTicks)
{
    std::vector<TimeTick> ticks;
    if (toMs <= fromMs || maxTicks < 1)
        return ticks;
    const int64_t spanSeconds = (toMs - fromMs) / 1000;
    int64_t step = TimeSteps.back();
    for (const int64_t candidate : TimeSteps)
        if (spanSeconds / candidate + 1 <= maxTicks) {
            step = candidate;
            break;
        }
    const int offset = LocalAt(fromMs).offsetSeconds;
    // In local seconds, the first round one at or after the start.
    const int64_t fromLocal = (fromMs + 999) / 1000 + offset;
    int64_t local = (fromLocal + step - 1) / step * step;
    std::string lastDate;
    for (; (local - offset) * 1000 <= toMs; local += step) {
        TimeTick tick;
        tick.ms = (local - LocalAt((local - offset) * 1000).offsetSeconds) * 1000;
        const LocalDay at = LocalAt(tick.ms);
        tick.time = Clock(at.clock);
        const std::string date = Date(at.clock);
        if (date != lastDate)
            tick.date = date;
        lastDate = date;
        if (tick.ms >= fromMs && tick.ms <= toMs)
            ticks.push_back(tick);
    }
    return ticks;
}

std::string ClockText(int64_t ms)
{
    return Clock(LocalAt(ms).clock);
}
