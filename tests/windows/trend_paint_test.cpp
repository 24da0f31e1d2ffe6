// The Win32 trend's GDI drawing under Wine: each series' colour, the shaded gap and the mark
// of a NaN lie where the model's picture puts them at 96, 144 and 192 dpi, with the window's
// own font; and Save picture's PNG comes out whole, at the canvas' size.
#include "dpi_scale.h"
#include "png_file.h"
#include "trend_paint.h"
#include "trend_readings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// The bitmap's pixels, top row first.
struct Pixels {
    int width = 0, height = 0;
    std::vector<uint32_t> bgr;
    TextColour At(int x, int y) const
    {
        // Pixels are stored row by row, so (x, y) is at y * width + x. In a 32-bit BI_RGB DIB each
        // pixel reads on Windows as 0x00RRGGBB, so the three shifts give red, green and blue in
        // that order.
        const uint32_t p = bgr[static_cast<std::size_t>(y) * width + x];
        return {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                static_cast<uint8_t>(p)};
    }
};

Pixels Read(HBITMAP bitmap, SIZE size)
{
    // The buffer holds one uint32_t per pixel, which matches the 32 bits per pixel asked of
    // GetDIBits below.
    Pixels pixels{size.cx, size.cy, std::vector<uint32_t>(size.cx * size.cy)};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size.cx;
    // A negative height asks for a top-down DIB, so row 0 is the top row that At indexes.
    info.bmiHeader.biHeight = -size.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const HDC dc = GetDC(nullptr);
    GetDIBits(dc, bitmap, 0, size.cy, pixels.bgr.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    return pixels;
}

TrendPicture LaidOut(TrendModel& model, HFONT font, SIZE size, UINT dpi)
{
    const HDC dc = CreateCompatibleDC(nullptr);
    // The font is selected before Layout measures text, so the picture's metrics match what
    // TrendBitmap draws with the same font. The old object is put back before DeleteDC, so the
    // font is not still selected when it is deleted later.
    const HGDIOBJ old = SelectObject(dc, font);
    TrendPicture picture = model.Layout(TrendMetricsOf(dc, size, dpi));
    SelectObject(dc, old);
    DeleteDC(dc);
    return picture;
}

TEST(TrendPaint, EachSeriesColourLiesWhereTheModelPutsItAtEveryResolution)
{
    TrendSamples samples;
    AddTenMinutes(samples);
    for (const UINT dpi : {96u, 144u, 192u}) {
        SCOPED_TRACE(dpi);
        TrendModel model(samples, ".");
        const LOGFONTW face = MessageFont(dpi);
        const HFONT font = CreateFontIndirectW(&face);
        const SIZE size{Scale(720, dpi), Scale(440, dpi)};
        const HBITMAP bitmap = TrendBitmap(model, font, size, dpi);
        const TrendPicture picture = LaidOut(model, font, size, dpi);
        const Pixels pixels = Read(bitmap, size);
        DeleteObject(bitmap);
        DeleteObject(font);

        for (int series = 0; series < TrendSeriesCount; ++series) {
            const TextColour colour = TrendSeriesColours[series];
            int points = 0, coloured = 0;
            for (const TrendLine& line : picture.lines) {
                if (!(line.colour == colour))
                    continue;
                for (const TrendPoint& p : line.points) {
                    ++points;
                    coloured += pixels.At(p.x, p.y) == colour;
                }
            }
            EXPECT_GT(points, 100);
            // At least 98% of the series' points must show its colour: with 200 points, at least
            // 196 must match.
            EXPECT_GE(coloured * 100, points * 98) << "series " << series;
            for (int other = 0; other < TrendSeriesCount; ++other) {
                const LayoutRect plot = model.Plots()[other].plot;
                int stray = 0;
                // The `other != series` condition skips the series' own plot, leaving stray at 0
                // there.
                for (int y = plot.top; y < plot.top + plot.height && other != series; ++y)
                    for (int x = plot.left; x < plot.left + plot.width; ++x)
                        stray += pixels.At(x, y) == colour;
                EXPECT_EQ(stray, 0) << "series " << series << " in plot " << other;
            }
        }
        int bands = 0;
        for (const TrendFill& fill : picture.fills) {
            if (!(fill.colour == TrendGapColour))
                continue;
            ++bands;
            const LayoutRect& r = fill.rect;
            int shaded = 0;
            // The one-pixel edge is left out. A 10 by 20 band checks 8 by 18 = 144 inner pixels
            // and needs at least 116 of them shaded, since 116 * 10 ≥ 144 * 8.
            for (int y = r.top + 1; y < r.top + r.height - 1; ++y)
                for (int x = r.left + 1; x < r.left + r.width - 1; ++x)
                    shaded += pixels.At(x, y) == TrendGapColour;
            EXPECT_GE(shaded * 10, (r.width - 2) * (r.height - 2) * 8);
        }
        EXPECT_EQ(bands, 3);
        ASSERT_EQ(picture.overlays.size(), 1u);
        const LayoutRect& nan = picture.overlays[0].rect;
        // The centre of the single NaN overlay must show the colour of series 1.
        EXPECT_EQ(pixels.At(nan.left + nan.width / 2, nan.top + nan.height / 2),
                  TrendSeriesColours[1]);
    }
}

// Reads four bytes from `at` as one big-endian unsigned value, the byte order PNG uses for its
// integers.
uint32_t BigEndian(const std::string& bytes, std::size_t at)
{
    uint32_t value = 0;
    for (std::size_t i = at; i < at + 4; ++i)
        value = value << 8 | static_cast<uint8_t>(bytes[i]);
    return value;
}

TEST(TrendPaint, SavePictureWritesAPngOfTheCanvasSize)
{
    TrendSamples samples;
    AddTenMinutes(samples);
    TrendModel model(samples, ".");
    const LOGFONTW face = MessageFont(96);
    const HFONT font = CreateFontIndirectW(&face);
    const SIZE size{640, 360};
    const HBITMAP bitmap = TrendBitmap(model, font, size, 96);
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    const std::wstring path = std::wstring(folder) + L"tarnwell-trend-test.png";
    ASSERT_TRUE(SavePng(bitmap, path));
    // Saving into a folder that does not exist must report failure.
    EXPECT_FALSE(SavePng(bitmap, std::wstring(folder) + L"no such folder\\trend.png"));
    DeleteObject(bitmap);
    DeleteObject(font);

    std::ifstream file(path.c_str(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    file.close();
    // The file is removed before the size and content checks, so a failed assertion does not leave
    // it behind.
    _wremove(path.c_str());
    // The signature (8 bytes), then the IHDR length and type (8) and its 13 data bytes plus CRC
    // (17), make 33 bytes. This guarantees the width and height at offsets 16 and 20 can be read.
    ASSERT_GT(bytes.size(), 33u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // The first chunk's type follows its 4-byte length at offset 8.
    EXPECT_EQ(bytes.substr(12, 4), "IHDR");
    EXPECT_EQ(BigEndian(bytes, 16), 640u);
    EXPECT_EQ(BigEndian(bytes, 20), 360u);
    // IEND has no data, so its type sits 8 bytes from the end, followed only by its 4-byte CRC.
    EXPECT_EQ(bytes.substr(bytes.size() - 8, 4), "IEND");
}

}  // namespace
