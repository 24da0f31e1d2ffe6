// The trend window's rules apart from any toolkit: which span of the samples it shows, the
// scroll that follows the polls until the technician scrolls back, the cursor, and the
// picture itself, laid out for the window's size, resolution and font. The Qt and the Win32
// window forward their events here and paint the picture it returns.
#pragma once

#include "trend_path.h"
#include "trend_picture.h"
#include "trend_samples.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The trend window's texts, the same in both windows.
inline constexpr const char* TrendCaption = "Trend";
inline constexpr const char* TrendResumeText = "&Resume";
inline constexpr const char* TrendSavePictureText = "Save &picture...";
inline constexpr const char* TrendSaveDataText = "Save &data...";
inline constexpr const char* TrendSavePictureCaption = "Save picture";
inline constexpr const char* TrendSaveDataCaption = "Save data";
inline constexpr const char* TrendPictureFileName = "tarnwell-trend.png";
inline constexpr const char* TrendDataFileName = "tarnwell-trend.csv";
inline constexpr const char* TrendSaveFailed = "The file could not be written.";
inline constexpr std::array<const char*, 4> TrendSpanTexts{"Last 1 min", "Last 10 min", "Last 1 h",
                                                           "All"};
// The window's first size at 96 dpi, and how often it catches up with the polls.
inline constexpr int TrendClientWidth = 720;
inline constexpr int TrendClientHeight = 480;
inline constexpr int TrendRefreshMilliseconds = 250;

inline constexpr std::array<TextColour, TrendSeriesCount> TrendSeriesColours{
    TextColour{0, 90, 190}, TextColour{200, 40, 30}, TextColour{0, 130, 60}};
inline constexpr TextColour TrendGapColour{240, 222, 222};
inline constexpr TextColour TrendMarkColour{128, 0, 128};
inline constexpr TextColour TrendCursorColour{64, 64, 64};
inline constexpr TextColour TrendGridColour{226, 226, 226};
inline constexpr TextColour TrendFrameColour{128, 128, 128};
inline constexpr TextColour TrendTextColour{0, 0, 0};

enum class TrendKey { Left, Right, PageUp, PageDown, Home, End };

// The window's drawing area as the shell measures it.
struct TrendMetrics {
    int width = TrendClientWidth;
    int height = TrendClientHeight;
    int dpi = 96;
    int textHeight = 16;  // a line of the window's font, in pixels
    std::function<int(const std::string&)> textWidth;
};

class TrendModel {
public:
    // separator is the locale's decimal separator, which the texts use (the CSV does not).
    TrendModel(const TrendSamples& samples, std::string separator);

    int SpanIndex() const { return span; }
    void SetSpan(int index);
    // Scrolled back, the view stays where it is while polls arrive.
    bool Paused() const { return paused; }
    void Resume();
    // By a number of spans, back when negative; reaching the newest sample resumes.
    void Scroll(double spans);
    // Arrows move the cursor a sample, pages scroll half a span, Home goes to the first
    // sample and End resumes. False for a key the model leaves alone.
    bool Key(TrendKey key);
    // The mouse at x of the last picture: the cursor goes to the nearest sample.
    void PointAt(int x);

    // The cursor's time and three values, or the newest sample's when there is no cursor.
    std::string StatusText() const;
    TrendPicture Layout(const TrendMetrics& metrics);

    // The shown span, ms since the epoch.
    int64_t FromMs() const;
    int64_t ToMs() const;
    // The plots of the last picture, top to bottom.
    const std::array<TrendMapping, TrendSeriesCount>& Plots() const { return plots; }

private:
    int64_t SpanMs() const;
    std::optional<std::size_t> CursorIndex() const;
    void ShowMs(int64_t ms);
    std::string ValueText(const TrendSample& sample, int series) const;

    const TrendSamples& samples;
    std::string separator;
    int span = 1;
    bool paused = false;
    int64_t pausedTo = 0;
    std::optional<int64_t> cursorMs;
    std::array<TrendMapping, TrendSeriesCount> plots{};
};
