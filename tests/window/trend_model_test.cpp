// The trend's rules without a window: decimation that loses no spike, ticks on round numbers
// whatever the range, gaps and marks where the picture must show them, the texts in a comma
// locale, the scroll that stops when the technician looks back, and the CSV of Save data.
#include "trend_model.h"

#include "csv_text.h"
#include "trend_scale.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

namespace {

// 2026-12-13 08:00:00 UTC.
constexpr int64_t Start = 1'797'148'800'000;

// tzset makes the C library's local time read TZ again at once. Every test that checks formatted
// times calls this first, so strings such as "08:00:05" hold in any zone.
void UseUtc()
{
    setenv("TZ", "UTC0", 1);
    tzset();
}

// Builds an answered profile-1 poll. Each float's bits go into two registers, low word first:
// 1.0f, which is 0x3F800000, becomes 0x0000 then 0x3F80. requestsAnswered is the number of values
// given, so a poll built with two values has no third.
PollReading Reading(int64_t ms, std::vector<float> values, int address = 7,
                    const std::string& port = "ttyUSB0")
{
    PollReading reading;
    reading.at = std::chrono::system_clock::time_point{std::chrono::milliseconds{ms}};
    reading.portName = port;
    reading.address = address;
    reading.answered = true;
    reading.profile = 1;
    reading.requestsAnswered = static_cast<int>(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto bits = std::bit_cast<uint32_t>(values[i]);
        reading.registers[2 * i] = static_cast<uint16_t>(bits & 0xFFFF);
        reading.registers[2 * i + 1] = static_cast<uint16_t>(bits >> 16);
    }
    return reading;
}

// A profile-2 poll with three raw registers. The texts and the CSV show them in hundredths: 2150
// becomes 21.50, and 65535 becomes 655.35.
PollReading Hundredths(int64_t ms, uint16_t a, uint16_t b, uint16_t c, int address = 7)
{
    PollReading reading = Reading(ms, {}, address);
    reading.profile = 2;
    reading.requestsAnswered = 1;
    reading.registers = {a, b, c, 0, 0, 0};
    return reading;
}

// An unanswered poll. With a fault, that fault is named, as in "No sensor (silence)" or "bad-crc"
// in the CSV. With std::nullopt no failure is kept, and the status reads "No sensor (port)".
PollReading NoSensor(int64_t ms, std::optional<LineFault> fault = LineFault::Silence)
{
    PollReading reading = Reading(ms, {});
    reading.answered = false;
    if (fault)
        reading.failure = LineDiagnosis{.fault = *fault};
    return reading;
}

// Seven pixels a character, so the layout does not depend on the fonts the machine has: "Latest"
// is 42 pixels wide.
int FixedWidth(const std::string& text)
{
    return 7 * static_cast<int>(text.size());
}

TrendMetrics Metrics(int width = 720, int height = 480)
{
    TrendMetrics metrics;
    metrics.width = width;
    metrics.height = height;
    metrics.textWidth = FixedWidth;
    return metrics;
}

// Whether any point of the run lies on row y, wherever it is in time.
bool Contains(const std::vector<TrendPoint>& points, int y)
{
    for (const TrendPoint& p : points)
        if (p.y == y)
            return true;
    return false;
}

// The pointers point into picture.lines, so they are only good while that picture lives.
std::vector<const TrendLine*> LinesOf(const TrendPicture& picture, TextColour colour)
{
    std::vector<const TrendLine*> lines;
    for (const TrendLine& line : picture.lines)
        if (line.colour == colour)
            lines.push_back(&line);
    return lines;
}

// Each case's samples are squeezed into a plot of the given width. A day at one poll a second on
// 300 columns is 288 samples a column, and the spike must still appear.
TEST(TrendDecimation, EveryColumnKeepsItsExtremes)
{
    struct Case {
        const char* name;
        std::size_t count;
        std::size_t spikeAt;
        float spike;
        int width;
    };
    const Case cases[] = {
        {"a spike up among a day's samples", 86'400, 43'210, 90.0f, 300},
        {"a spike down", 86'400, 1'000, -50.0f, 300},
        {"the very first sample", 5'000, 0, 70.0f, 100},
        {"the very last sample", 5'000, 4'999, -70.0f, 100},
        {"more columns than samples", 40, 17, 55.0f, 1'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrendSamples samples;
        for (std::size_t i = 0; i < c.count; ++i) {
            // The baseline swings between 19.5 and 20.5. It checks that a column's low is kept as
            // well as the spike.
            const float value = i == c.spikeAt ? c.spike : 20.0f + 0.5f * std::sin(i * 0.01f);
            samples.Add(Reading(Start + 1000 * static_cast<int64_t>(i), {value, 1, 2}));
        }
        // The time axis spans exactly the first to the last sample. The values run from -100 to
        // 100 over 200 pixels, so one unit is about one row.
        TrendMapping mapping{Start,
                             Start + 1000 * static_cast<int64_t>(c.count - 1),
                             {10, 10, c.width, 200},
                             -100,
                             100};
        const SeriesPath path = SeriesPathOf(samples, 0, samples.Count(), 0, mapping);
        ASSERT_EQ(path.runs.size(), 1u);
        const std::vector<TrendPoint>& run = path.runs[0];
        EXPECT_TRUE(Contains(run, mapping.Row(c.spike)));
        // Either row will do, since the lowest value the sampled sine actually reaches is a little
        // above 19.5.
        EXPECT_TRUE(Contains(run, mapping.Row(19.5)) || Contains(run, mapping.Row(19.6)));
        // At most four points per column: for 300 columns, 1200 points at most.
        EXPECT_LE(run.size(), 4u * static_cast<std::size_t>(c.width));
        for (std::size_t i = 1; i < run.size(); ++i)
            EXPECT_GE(run[i].x, run[i - 1].x) << "the line goes back in time";
    }
}

TEST(TrendDecimation, MissingAndNonFiniteValuesBreakTheLineAndAreMarked)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    TrendSamples samples;
    // Series 1 is broken by NaN at poll 1, infinity at poll 3 and minus infinity at poll 4, which
    // leaves three runs: {0}, {2} and {5, 6}. Each break gets a mark at its column. Series 2 lacks
    // a value only at poll 5, which makes two runs and no mark, since a missing value is not a
    // non-finite one.
    const std::vector<std::vector<float>> polls{{1, 1, 1},    {2, nan, 2}, {3, 3, 3}, {4, inf, 4},
                                                {5, -inf, 5}, {6, 6},      {7, 7, 7}};
    for (std::size_t i = 0; i < polls.size(); ++i)
        samples.Add(Reading(Start + 1000 * static_cast<int64_t>(i), polls[i]));
    const TrendMapping mapping{Start, Start + 6000, {0, 0, 700, 100}, 0, 10};
    struct Case {
        int series;
        std::size_t runs;
        std::vector<NonFiniteMark> marks;
    };
    const Case cases[] = {
        {0, 1, {}},
        {1,
         3,
         {{mapping.Column(Start + 1000), NonFinite::NaN},
          {mapping.Column(Start + 3000), NonFinite::PlusInfinity},
          {mapping.Column(Start + 4000), NonFinite::MinusInfinity}}},
        {2, 2, {}},  // the sixth poll lacked the third value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.series);
        const SeriesPath path = SeriesPathOf(samples, 0, samples.Count(), c.series, mapping);
        EXPECT_EQ(path.runs.size(), c.runs);
        EXPECT_EQ(path.marks, c.marks);
    }
}

TEST(TrendScale, TicksFallOnRoundNumbersForEveryRange)
{
    struct Case {
        const char* name;
        double low, high;
        double step;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {"tiny", 1.0000001, 1.0000004, 1e-7, {"1.0000001", "1.0000002", "1.0000003", "1.0000004"}},
        {"huge", 1.2e20, 3.9e20, 1e20, {"1E20", "2E20", "3E20", "4E20"}},
        {"negative", -7.3, -2.1, 2, {"-8", "-6", "-4", "-2"}},
        {"across zero", -0.25, 0.3, 0.2, {"-0.4", "-0.2", "0.0", "0.2", "0.4"}},
        {"no float noise", 0.1, 0.7, 0.2, {"0.0", "0.2", "0.4", "0.6", "0.8"}},
        {"flat", 21.5, 21.5, 5, {"10", "15", "20", "25", "30", "35"}},
        {"flat at zero", 0, 0, 0.5, {"-1.0", "-0.5", "0.0", "0.5", "1.0"}},
        {"flat and negative",
         -0.004,
         -0.004,
         0.0005,
         {"-0.0050", "-0.0045", "-0.0040", "-0.0035", "-0.0030"}},
        {"nothing finite", HUGE_VAL, -HUGE_VAL, 0.5, {"0.0", "0.5", "1.0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case checks the step, the labels, and that the scale covers the range. "negative"
        // widens from -7.3..-2.1 to -8..-2. A flat range is widened around its value. Decimals
        // follow the step: 0.0005 gives four.
        const ValueScale scale = ValueScaleFor(c.low, c.high, 4);
        EXPECT_DOUBLE_EQ(scale.step, c.step);
        std::vector<std::string> labels;
        for (const double tick : scale.ticks)
            labels.push_back(TickLabel(scale, tick, "."));
        // "nothing finite" passes low above high, so only its fallback of 0 to 1 is checked, not
        // coverage.
        if (c.low <= c.high) {
            EXPECT_LE(scale.low, c.low);
            EXPECT_GE(scale.high, c.high);
        }
        EXPECT_EQ(labels, c.labels);
    }
}

TEST(TrendScale, TimeTicksAreRoundOnTheLocalClockWithTheDateWhereTheDayChanges)
{
    UseUtc();
    struct Case {
        const char* name;
        int64_t from, to;
        int maxTicks;
        std::vector<std::string> times;
        std::vector<std::string> dates;
    };
    const int64_t midnight = Start + 16 * 3600'000;  // 2026-12-14 00:00 UTC
    // The date appears only on the first tick and where the day changes. "a minute" starts half a
    // second past 08:00, so its first tick is 08:00:30.
    const Case cases[] = {
        {"a minute", Start + 500, Start + 60'500, 4, {"08:00:30", "08:01:00"}, {"2026-12-13", ""}},
        {"ten minutes",
         Start - 1,
         Start + 600'000,
         6,
         {"08:00:00", "08:02:00", "08:04:00", "08:06:00", "08:08:00", "08:10:00"},
         {"2026-12-13", "", "", "", "", ""}},
        {"across midnight",
         midnight - 1'800'000,
         midnight + 1'800'000,
         3,
         {"23:30:00", "00:00:00", "00:30:00"},
         {"2026-12-13", "2026-12-14", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> times, dates;
        for (const TimeTick& tick : TimeTicks(c.from, c.to, c.maxTicks)) {
            times.push_back(tick.time);
            dates.push_back(tick.date);
        }
        EXPECT_EQ(times, c.times);
        EXPECT_EQ(dates, c.dates);
    }
    // A zone an hour and a half off UTC: the ticks are round on its clock, not on UTC's.
    setenv("TZ", "XXX-5:30", 1);
    tzset();
    const std::vector<TimeTick> ticks = TimeTicks(Start, Start + 3 * 3600'000, 4);
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks[0].time, "14:00:00");
    UseUtc();
}

TEST(TrendPicture, NoSensorIsAShadedGapAndChangesAreMarked)
{
    UseUtc();
    TrendSamples samples;
    // Polls 20 to 29 find no sensor. The address changes from 7 to 9 at poll 40.
    for (int i = 0; i < 60; ++i) {
        const int64_t ms = Start + 1000 * i;
        if (i >= 20 && i < 30)
            samples.Add(NoSensor(ms));
        else
            samples.Add(Reading(ms, {10.0f + i, 20, 30}, i < 40 ? 7 : 9));
    }
    TrendModel model(samples, ".");
    model.SetSpan(3);
    const TrendPicture picture = model.Layout(Metrics());
    const TrendMapping& plot = model.Plots()[0];
    // The band must run from the column of the first missing poll to the column of the first
    // answer after the gap.
    const int gapFrom = plot.Column(Start + 20'000), gapTo = plot.Column(Start + 30'000);
    int bands = 0;
    for (const TrendFill& fill : picture.fills)
        if (fill.colour == TrendGapColour) {
            ++bands;
            EXPECT_EQ(fill.rect.left, gapFrom);
            EXPECT_EQ(fill.rect.left + fill.rect.width, gapTo);
        }
    EXPECT_EQ(bands, 3) << "the band crosses all three plots";
    for (const TrendLine* line : LinesOf(picture, TrendSeriesColours[0]))
        for (std::size_t i = 1; i < line->points.size(); ++i)
            EXPECT_FALSE(line->points[i - 1].x < gapFrom + 1 && line->points[i].x > gapTo - 1)
                << "a line across the gap";

    const auto marks = LinesOf(picture, TrendMarkColour);
    // A mark needs a change of profile or address. The sensor going away and returning changes
    // neither, so only poll 40 is marked.
    ASSERT_EQ(marks.size(), 1u) << "the address change; the gap's ends change nothing";
    EXPECT_EQ(marks[0]->points[0].x, plot.Column(Start + 40'000));
    bool labelled = false;
    for (const TrendText& text : picture.texts)
        labelled = labelled || text.text == "profile 1, address 9";
    EXPECT_TRUE(labelled);
    EXPECT_EQ(samples.Back().address, 9);
}

TEST(TrendPicture, NonFiniteValuesAreMarkedAtTheEdgesNeverDrawn)
{
    TrendSamples samples;
    const float inf = std::numeric_limits<float>::infinity();
    samples.Add(Reading(Start, {1, 1, 1}));
    // +infinity is marked at the top of its plot, -infinity at the bottom and NaN at the middle.
    // Each line is broken in two at its mark.
    samples.Add(Reading(Start + 1000, {inf, -inf, std::numeric_limits<float>::quiet_NaN()}));
    samples.Add(Reading(Start + 2000, {3, 3, 3}));
    TrendModel model(samples, ".");
    model.SetSpan(3);
    const TrendPicture picture = model.Layout(Metrics());
    ASSERT_EQ(picture.overlays.size(), 3u);
    for (int i = 0; i < TrendSeriesCount; ++i) {
        const LayoutRect& plot = model.Plots()[i].plot;
        const LayoutRect& mark = picture.overlays[i].rect;
        EXPECT_EQ(picture.overlays[i].colour, TrendSeriesColours[i]);
        const int expectedTop = i == 0 ? plot.top
            : i == 1                   ? plot.top + plot.height - mark.height
                                       : plot.top + (plot.height - mark.height) / 2;
        EXPECT_EQ(mark.top, expectedTop) << i;
        EXPECT_EQ(LinesOf(picture, TrendSeriesColours[i]).size(), 2u) << "broken at the mark";
    }
}

TEST(TrendTexts, TheCursorAndTheLabelsReadInACommaLocale)
{
    UseUtc();
    struct Case {
        const char* name;
        PollReading reading;
        std::string status;
        std::string latest;
    };
    const Case cases[] = {
        {"profile 1", Reading(Start + 5000, {21.5f, -3.25f, 1013.0f}),
         "Cursor 08:00:05   21,500   -3,250   1013,000   profile 1, address 7", "21,500"},
        {"profile 2", Hundredths(Start + 5000, 2150, 4010, 65535, 12),
         "Cursor 08:00:05   21,50   40,10   655,35   profile 2, address 12", "21,50"},
        {"a value missing", Reading(Start + 5000, {21.5f, 2.0f}),
         "Cursor 08:00:05   21,500   2,000   -   profile 1, address 7", "21,500"},
        {"no sensor", NoSensor(Start + 5000), "Cursor 08:00:05   No sensor (silence)", "No sensor"},
        {"no port", NoSensor(Start + 5000, std::nullopt), "Cursor 08:00:05   No sensor (port)",
         "No sensor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrendSamples samples;
        samples.Add(Reading(Start, {1.25f, 1, 1}));
        samples.Add(Reading(Start + 1000, {1.5f, 1.5f, 1.5f}));
        samples.Add(c.reading);
        // "," as the decimal separator: profile 1 texts get three decimals and profile 2 texts
        // two, and no number may show a point. The status starts as "Latest". Right puts the
        // cursor on the newest sample; Left then moves it to the one before (08:00:01).
        TrendModel model(samples, ",");
        EXPECT_EQ(model.StatusText().substr(0, 6), "Latest");
        ASSERT_TRUE(model.Key(TrendKey::Right));
        EXPECT_EQ(model.StatusText(), c.status);
        const TrendPicture picture = model.Layout(Metrics());
        bool latestShown = false, commaTicks = false, pointAnywhere = false;
        for (const TrendText& text : picture.texts) {
            latestShown = latestShown || (text.text == c.latest && text.align == TrendAlign::Right);
            commaTicks = commaTicks ||
                (text.align == TrendAlign::Right && text.text.find(',') != std::string::npos);
            const bool number =
                !text.text.empty() && (std::isdigit(text.text[0]) || text.text[0] == '-');
            pointAnywhere = pointAnywhere || (number && text.text.find('.') != std::string::npos);
        }
        EXPECT_TRUE(latestShown);
        EXPECT_TRUE(commaTicks);
        EXPECT_FALSE(pointAnywhere);
        ASSERT_TRUE(model.Key(TrendKey::Left));
        EXPECT_EQ(model.StatusText(),
                  "Cursor 08:00:01   1,500   1,500   1,500   profile 1, address 7");
    }
}

TEST(TrendCursor, TheMouseFindsTheNearestSample)
{
    UseUtc();
    TrendSamples samples;
    for (int i = 0; i < 11; ++i)
        samples.Add(Reading(Start + 1000 * i, {static_cast<float>(i), 0, 0}));
    TrendModel model(samples, ".");
    model.SetSpan(3);
    model.Layout(Metrics());
    const TrendMapping& plot = model.Plots()[0];
    for (const int i : {0, 4, 10}) {
        // One pixel right of sample i, the nearest sample is still i, not its neighbour.
        model.PointAt(plot.Column(Start + 1000 * i) + 1);
        EXPECT_EQ(model.StatusText().substr(0, 15),
                  "Cursor 08:00:" + std::string(i < 10 ? "0" : "") + std::to_string(i));
    }
}

TEST(TrendScroll, LookingBackPausesAndResumeFollowsAgain)
{
    TrendSamples samples;
    for (int i = 0; i <= 300; ++i)
        samples.Add(Reading(Start + 1000 * i, {1, 2, 3}));
    TrendModel model(samples, ".");
    // With this span, one scroll step is 60 s: from the newest sample at 300 s, Scroll(-1) ends
    // the view at 240 s and pauses it.
    model.SetSpan(0);
    EXPECT_EQ(model.ToMs(), Start + 300'000);
    EXPECT_FALSE(model.Paused());

    model.Scroll(-1);
    EXPECT_TRUE(model.Paused());
    EXPECT_EQ(model.ToMs(), Start + 240'000);
    samples.Add(Reading(Start + 301'000, {1, 2, 3}));
    EXPECT_EQ(model.ToMs(), Start + 240'000) << "a new poll leaves a paused view alone";
    model.Scroll(-100);
    EXPECT_EQ(model.FromMs(), Start) << "no further back than the first sample";
    model.Scroll(100);
    EXPECT_FALSE(model.Paused()) << "scrolling to the newest sample follows again";

    model.Key(TrendKey::Home);
    EXPECT_EQ(model.FromMs(), Start);
    model.Key(TrendKey::End);
    EXPECT_FALSE(model.Paused());
    EXPECT_EQ(model.ToMs(), Start + 301'000);

    // The arrows bring the cursor into view, scrolling back as far as it goes.
    for (int i = 0; i < 90; ++i)
        model.Key(TrendKey::Left);
    EXPECT_TRUE(model.Paused());
    EXPECT_LE(model.FromMs(), Start + 211'000);
    model.Resume();
    EXPECT_EQ(model.ToMs(), Start + 301'000);
}

TEST(TrendCsv, DecimalPointAlwaysAndFieldsQuotedAsSpreadsheetsReadThem)
{
    UseUtc();
    TrendSamples samples;
    // The port name's quotes and comma force quoting, with the quotes doubled (see the end).
    // Infinity is written "INF". The profile-2 raw 1 is written "0.01". The unanswered row leaves
    // the profile and values empty and names the fault. The short poll leaves its missing values
    // empty.
    samples.Add(Reading(Start, {21.5f, -0.125f, std::numeric_limits<float>::infinity()}, 7,
                        "my \"line\", left"));
    samples.Add(Hundredths(Start + 1000, 2150, 1, 0, 12));
    samples.Add(NoSensor(Start + 2000, LineFault::BadCrc));
    samples.Add(Reading(Start + 3000, {1.0f}));
    std::vector<CsvRow> rows;
    ASSERT_TRUE(ParseCsv(samples.CsvText(), rows));
    const std::vector<CsvRow> expected{
        {"time", "port", "address", "profile", "value 1", "value 2", "value 3", "no sensor"},
        {"2026-12-13T08:00:00+00:00", "my \"line\", left", "7", "1", "21.500", "-0.125", "INF", ""},
        {"2026-12-13T08:00:01+00:00", "ttyUSB0", "12", "2", "21.50", "0.01", "0.00", ""},
        {"2026-12-13T08:00:02+00:00", "ttyUSB0", "7", "", "", "", "", "bad-crc"},
        {"2026-12-13T08:00:03+00:00", "ttyUSB0", "7", "1", "1.000", "", "", ""},
    };
    EXPECT_EQ(rows, expected);
    EXPECT_NE(samples.CsvText().find("\"my \"\"line\"\", left\""), std::string::npos);
}

TEST(TrendSamplesMemory, ADayAtOnePollASecondFitsInTenMegabytes)
{
    TrendSamples samples;
    for (int i = 0; i < 86'400; ++i)
        samples.Add(Reading(Start + 1000 * i, {1, 2, 3}));
    // 10 MiB over 86,400 samples is about 121 bytes a sample.
    EXPECT_LE(samples.Bytes(), 10u << 20);
}

}  // namespace
