// Every position is computed from the window's size, the resolution and the font the shell
// reports, so the picture fits at any dpi; the shells add nothing but paint.
#include "trend_model.h"

#include "trend_scale.h"

#include <algorithm>
#include <cmath>

namespace {

// Widths of spans 0 to 2 in seconds; span AllSpan has no entry here and takes its width from the
// samples themselves.
constexpr std::array<int64_t, 3> SpanSeconds{60, 600, 3600};
constexpr int AllSpan = 3;
// The all span is at least this wide, so a single sample still gives from and to a second apart
// rather than equal.
constexpr int64_t ShortestAllMs = 1000;

struct Scaler {
    int dpi;
    // Scales a length laid out at 96 dpi, rounded: at 144 dpi, 8 becomes 12.
    int operator()(int at96) const { return static_cast<int>(std::lround(at96 * dpi / 96.0)); }
};

void Line(TrendPicture& picture, std::vector<TrendPoint> points, TextColour colour)
{
    picture.lines.push_back({std::move(points), colour});
}

// A line thicker than a pixel as copies one pixel apart (down, or right when across is
// false), so both toolkits rasterise nothing but one-pixel lines and agree on every pixel;
// their wide pens do not.
void ThickLine(TrendPicture& picture, const std::vector<TrendPoint>& points, TextColour colour,
               int width, bool across)
{
    // Copies go at offsets 1 to width-1 and the given points are drawn last, so a width of 3
    // across fills rows y, y+1 and y+2.
    for (int k = 1; k < width; ++k) {
        std::vector<TrendPoint> copy = points;
        for (TrendPoint& p : copy)
            (across ? p.y : p.x) += k;
        Line(picture, std::move(copy), colour);
    }
    Line(picture, points, colour);
}

}  // namespace

TrendModel::TrendModel(const TrendSamples& samples, std::string separator)
    : samples(samples)
    , separator(std::move(separator))
{
}

void TrendModel::SetSpan(int index)
{
    // An index outside TrendSpanTexts is ignored; a new span keeps the paused state and pausedTo.
    if (index >= 0 && index < static_cast<int>(TrendSpanTexts.size()))
        span = index;
}

void TrendModel::Resume()
{
    paused = false;
}

int64_t TrendModel::SpanMs() const
{
    // A fixed span is its seconds in ms, e.g. 600000 for ten minutes; the all span is whatever
    // FromMs and ToMs cover, and neither calls back here for it.
    return span == AllSpan ? ToMs() - FromMs() : SpanSeconds[span] * 1000;
}

int64_t TrendModel::ToMs() const
{
    // With no samples a fixed span shows 0 to its width, and the all span 0 to ShortestAllMs.
    if (samples.Empty())
        return span == AllSpan ? ShortestAllMs : SpanMs();
    if (span == AllSpan)
        return std::max(samples.Back().ms, samples[0].ms + ShortestAllMs);
    return paused ? pausedTo : samples.Back().ms;
}

int64_t TrendModel::FromMs() const
{
    if (span == AllSpan)
        return samples.Empty() ? 0 : samples[0].ms;
    return ToMs() - SpanMs();
}

void TrendModel::Scroll(double spans)
{
    if (span == AllSpan || samples.Empty())
        return;
    const int64_t newest = samples.Back().ms;
    // oldest is the earliest end whose window still starts at the first sample; pausedTo is
    // clamped up to it, or to the newest sample when the history is shorter than a span.
    const int64_t oldest = samples[0].ms + SpanMs();
    const auto to = ToMs() + static_cast<int64_t>(std::llround(spans * SpanMs()));
    // Scrolling to or past the newest resumes following it; with a 60 s span, long history and the
    // newest at 200000 ms, PageUp pauses at 170000.
    paused = to < newest;
    pausedTo = std::max(std::min(oldest, newest), to);
}

void TrendModel::ShowMs(int64_t ms)
{
    if (span == AllSpan || (ms >= FromMs() && ms <= ToMs()))
        return;
    // A time before the window is centred, one after it becomes the right edge: with 100000 to
    // 160000 in view, 90000 gives 60000 to 120000.
    const int64_t to = ms < FromMs() ? ms + SpanMs() / 2 : ms;
    paused = to < samples.Back().ms;
    pausedTo = to;
}

std::optional<std::size_t> TrendModel::CursorIndex() const
{
    if (!cursorMs || samples.Empty())
        return std::nullopt;
    // The nearest sample, ties going to the earlier: between samples at 1000 and 2000, a cursor at
    // 1500 picks the first; past the last sample, the last.
    std::size_t i = samples.LowerBound(*cursorMs);
    if (i == samples.Count() ||
        (i > 0 && *cursorMs - samples[i - 1].ms <= samples[i].ms - *cursorMs))
        --i;
    return i;
}

bool TrendModel::Key(TrendKey key)
{
    // With no samples every key is ignored and reported as unhandled.
    if (samples.Empty())
        return false;
    switch (key) {
    case TrendKey::Left:
    case TrendKey::Right: {
        std::size_t i = 0;
        if (const auto at = CursorIndex()) {
            i = *at;
            if (key == TrendKey::Left && i > 0)
                --i;
            if (key == TrendKey::Right && i + 1 < samples.Count())
                ++i;
        } else {
            // The first press lands on the newest sample shown.
            const std::size_t end = samples.LowerBound(ToMs() + 1);
            // When every sample is newer than the window's end, the first sample is taken.
            i = end > 0 ? end - 1 : 0;
        }
        cursorMs = samples[i].ms;
        ShowMs(*cursorMs);
        return true;
    }
    case TrendKey::PageUp:
        Scroll(-0.5);
        return true;
    case TrendKey::PageDown:
        Scroll(0.5);
        return true;
    case TrendKey::Home:
        if (span != AllSpan) {
            // The window that starts at the oldest sample, unpaused when the history is no longer
            // than a span.
            pausedTo = std::min(samples[0].ms + SpanMs(), samples.Back().ms);
            paused = pausedTo < samples.Back().ms;
        }
        return true;
    case TrendKey::End:
        Resume();
        return true;
    }
    return false;
}

void TrendModel::PointAt(int x)
{
    const TrendMapping& plot = plots[0];
    // Every plot shares plots[0]'s times and columns; a width of 1 or less leaves the cursor as it
    // was.
    if (plot.plot.width <= 1)
        return;
    // x is clamped to the plot: with left 100 and width 400, x 300 lands halfway between fromMs
    // and toMs, then snaps to the nearest sample if there is one.
    const double fraction =
        std::clamp((x - plot.plot.left) / static_cast<double>(plot.plot.width), 0.0, 1.0);
    cursorMs = plot.fromMs + std::llround(fraction * (plot.toMs - plot.fromMs));
    if (const auto i = CursorIndex())
        cursorMs = samples[*i].ms;
}

std::string TrendModel::ValueText(const TrendSample& sample, int series) const
{
    // An unanswered poll shows No sensor for every series, an answered one without this series a
    // dash.
    if (!sample.Answered())
        return "No sensor";
    if (!sample.Has(series))
        return "-";
    return FormatFixed(sample.values[series], ProfileDecimals(sample.profile), separator);
}

std::string TrendModel::StatusText() const
{
    if (samples.Empty())
        return "No readings yet";
    const auto at = CursorIndex();
    // The status line describes the cursor's sample when there is one, else the newest.
    const TrendSample& sample = at ? samples[*at] : samples.Back();
    std::string text = (at ? "Cursor " : "Latest ") + ClockText(sample.ms);
    if (!sample.Answered())
        return text + "   No sensor (" + DiagnosisKind(sample) + ")";
    for (int i = 0; i < TrendSeriesCount; ++i)
        text += "   " + ValueText(sample, i);
    return text + "   profile " + std::to_string(sample.profile) + ", address " +
        std::to_string(sample.address);
}

TrendPicture TrendModel::Layout(const TrendMetrics& m)
{
    const Scaler s{m.dpi};
    const auto width = [&](const std::string& text) { return m.textWidth ? m.textWidth(text) : 0; };
    TrendPicture picture;
    const int margin = s(8);
    const int th = m.textHeight;
    // At least one pixel, and thicker once s(1) rounds to 2, e.g. at 144 dpi.
    const int lineWidth = std::max(1, s(1));
    picture.texts.push_back(
        {{margin, margin, m.width - 2 * margin, th}, StatusText(), TrendTextColour});

    const int64_t from = FromMs();
    const int64_t to = ToMs();
    // first and last bound the samples in view; LowerBound(to + 1) makes last exclusive while
    // keeping a sample at exactly to.
    const std::size_t first = samples.LowerBound(from);
    const std::size_t last = samples.LowerBound(to + 1);

    // Heights: the status line, three headed plots, then the time axis' two lines.
    const int top = margin + th + s(6);
    const int header = th + s(2);
    const int gap = s(8);
    const int axis = s(4) + 2 * th;
    // The height left after the status line, headers, gaps and axis is split in three, never below
    // s(10).
    const int plotHeight =
        std::max(s(10), (m.height - top - margin - axis - 3 * header - 2 * gap) / 3);

    std::array<ValueScale, TrendSeriesCount> scales;
    int labelWidth = 0;
    // About one value tick per two text heights, at least two.
    const int valueTicks = std::max(2, plotHeight / (2 * th));
    for (int i = 0; i < TrendSeriesCount; ++i) {
        double low = 0, high = 0;
        SeriesRange(samples, first, last, i, low, high);
        scales[i] = ValueScaleFor(low, high, valueTicks);
        for (const double tick : scales[i].ticks)
            labelWidth = std::max(labelWidth, width(TickLabel(scales[i], tick, separator)));
    }
    // The label column fits the widest tick label of every series, so the plots share one left
    // edge.
    const int left = margin + labelWidth + s(6);
    const int plotWidth = std::max(s(10), m.width - margin - left);

    for (int i = 0; i < TrendSeriesCount; ++i) {
        const int plotTop = top + i * (header + plotHeight + gap) + header;
        plots[i] = {
            from, to, {left, plotTop, plotWidth, plotHeight}, scales[i].low, scales[i].high};
    }
    const LayoutRect& lowest = plots.back().plot;
    const int axisTop = lowest.top + lowest.height;

    // Shaded bands where there was no sensor, from its first poll to the next good one.
    for (std::size_t i = first; i < last; ++i) {
        if (samples[i].Answered())
            continue;
        const std::size_t start = i;
        while (i < last && !samples[i].Answered())
            ++i;
        const int x0 = plots[0].Column(samples[start].ms);
        // A band ends at the column of the sample that ends the run; when the run reaches the
        // history's end, one column past its last sample.
        const int x1 = i < samples.Count() ? plots[0].Column(samples[i].ms)
                                           : plots[0].Column(samples[i - 1].ms) + 1;
        for (const TrendMapping& plot : plots)
            picture.fills.push_back(
                {{x0, plot.plot.top, std::max(1, x1 - x0), plot.plot.height}, TrendGapColour});
    }

    const std::vector<TimeTick> timeTicks =
        TimeTicks(from, to, std::max(2, plotWidth / (width("00:00:00") + s(24))));
    for (int i = 0; i < TrendSeriesCount; ++i) {
        const TrendMapping& plot = plots[i];
        const LayoutRect& r = plot.plot;
        for (const double tick : scales[i].ticks) {
            const int y = plot.Row(tick);
            Line(picture, {{r.left, y}, {r.left + r.width - 1, y}}, TrendGridColour);
            picture.texts.push_back({{margin, y - th / 2, labelWidth, th},
                                     TickLabel(scales[i], tick, separator),
                                     TrendTextColour,
                                     TrendAlign::Right});
        }
        for (const TimeTick& tick : timeTicks) {
            const int x = plot.Column(tick.ms);
            Line(picture, {{x, r.top}, {x, r.top + r.height - 1}}, TrendGridColour);
        }
        const int right = r.left + r.width - 1, bottom = r.top + r.height - 1;
        Line(picture,
             {{r.left, r.top}, {right, r.top}, {right, bottom}, {r.left, bottom}, {r.left, r.top}},
             TrendFrameColour);
        picture.texts.push_back({{r.left, r.top - header, r.width / 2, th},
                                 "Measurement " + std::to_string(i + 1),
                                 TrendSeriesColours[i]});
        // The header's value is the newest sample's, whether the view is paused or a cursor is
        // set.
        if (!samples.Empty())
            picture.texts.push_back({{r.left + r.width / 2, r.top - header, r.width / 2, th},
                                     ValueText(samples.Back(), i),
                                     TrendSeriesColours[i],
                                     TrendAlign::Right});
    }
    for (const TimeTick& tick : timeTicks) {
        const int x = plots[0].Column(tick.ms);
        // Each box is as wide as a date, so the time and the date below it both centre on the
        // tick.
        const int box = width("0000-00-00") + s(8);
        Line(picture, {{x, axisTop}, {x, axisTop + s(4)}}, TrendFrameColour);
        picture.texts.push_back({{x - box / 2, axisTop + s(4), box, th},
                                 tick.time,
                                 TrendTextColour,
                                 TrendAlign::Centre});
        if (!tick.date.empty())
            picture.texts.push_back({{x - box / 2, axisTop + s(4) + th, box, th},
                                     tick.date,
                                     TrendTextColour,
                                     TrendAlign::Centre});
    }

    // A change of port, address or profile, on the time axis and across the plots.
    uint8_t profileBefore = 0;
    // The nearest nonzero profile before the view, so a change of profile at the view's first
    // sample is still marked.
    for (std::size_t j = first; j-- > 0 && profileBefore == 0;)
        profileBefore = samples[j].profile;
    for (std::size_t i = first; i < last; ++i) {
        const TrendSample& now = samples[i];
        // profile is the last answered profile before this sample, so a sensor that drops out and
        // returns with the same one draws no mark.
        const uint8_t profile = profileBefore;
        if (now.Answered())
            profileBefore = now.profile;
        if (i == 0)
            continue;
        const TrendSample& before = samples[i - 1];
        // Port and address are compared with the sample just before, answered or not; profile 0
        // counts as none known and never marks.
        const bool moved = now.address != before.address || now.port != before.port ||
            (now.Answered() && profile != 0 && now.profile != profile);
        if (!moved)
            continue;
        const int x = plots[0].Column(now.ms);
        ThickLine(picture, {{x, plots[0].plot.top}, {x, axisTop + s(4)}}, TrendMarkColour,
                  lineWidth, false);
        std::string label = "address " + std::to_string(now.address);
        if (now.Answered())
            label = "profile " + std::to_string(now.profile) + ", " + label;
        picture.texts.push_back({{x + s(3), plots[0].plot.top + s(1), width(label) + s(4), th},
                                 label,
                                 TrendMarkColour});
    }

    for (int i = 0; i < TrendSeriesCount; ++i) {
        const TrendMapping& plot = plots[i];
        SeriesPath path = SeriesPathOf(samples, first, last, i, plot);
        for (const std::vector<TrendPoint>& run : path.runs)
            ThickLine(picture, run, TrendSeriesColours[i], lineWidth, true);
        // Never a line: a square at the top for +inf, the bottom for -inf, the middle for NaN.
        const int size = std::max(3, s(5));
        for (const NonFiniteMark& mark : path.marks) {
            const LayoutRect& r = plot.plot;
            // Non-finite squares sit at the plot's top, bottom or middle, and their x is clamped
            // to keep them inside.
            const int y = mark.kind == NonFinite::PlusInfinity ? r.top
                : mark.kind == NonFinite::MinusInfinity        ? r.top + r.height - size
                                                               : r.top + (r.height - size) / 2;
            picture.overlays.push_back(
                {{std::clamp(mark.x - size / 2, r.left, r.left + r.width - size), y, size, size},
                 TrendSeriesColours[i]});
        }
    }

    // The cursor line is drawn only while its sample is in view, across all the plots to just
    // above the axis.
    if (const auto at = CursorIndex(); at && samples[*at].ms >= from && samples[*at].ms <= to) {
        const int x = plots[0].Column(samples[*at].ms);
        Line(picture, {{x, plots[0].plot.top}, {x, axisTop - 1}}, TrendCursorColour);
    }
    return picture;
}
