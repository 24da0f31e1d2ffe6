// The Win32 window's measurement font under Wine: the longest measurement lines fit the
// text's box whole at 96, 144 and 192 dpi, visibly bold at each, and a short one keeps the
// full size. Wine's own Tahoma Bold draws as its regular face from 144 dpi up, so the bold
// is judged by the ink the text leaves, not by the weight the font was asked for.
#include "fit_size.h"
#include "fitted_font.h"
#include "main_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Drawn {
    LOGFONTW font;
    SIZE extent;
    LONG height;
};

// The font the window's model settles on for text on one line in room, by the shrinking rule
// both windows follow.
HFONT FittedFont(const LOGFONTW& font, UINT dpi, const std::wstring& text, SIZE room)
{
    const double fitted = PointsToFit(FontPoints(font, dpi), [&](double tried) {
        const HFONT sized = SizedFont(font, dpi, tried);
        const bool fits = TextFitsRoom(sized, text, room, false);
        DeleteObject(sized);
        return fits;
    });
    return SizedFont(font, dpi, fitted);
}

// What font makes of text, and the font itself, which it deletes.
Drawn DrawAndDelete(HFONT font, const std::wstring& text)
{
    Drawn drawn{};
    GetObjectW(font, sizeof drawn.font, &drawn.font);
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &drawn.extent);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    drawn.height = metrics.tmHeight;
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
    return drawn;
}

TEST(MeasurementFont, TheLongestLinesFitWholeAndBoldAtEveryResolution)
{
    // As wide as those the box was made for in Tahoma, from both sensor profiles.
    const std::string longest[] = {"21.500    1.000    -2.000  ", "655.35  655.35  655.35",
                                   "-20.125    100.000    -0.500  "};
    for (UINT dpi : {96u, 144u, 192u}) {
        const LayoutRect box = ScaledRect(MainControl(MainId::MeasurementText), dpi);
        const SIZE room{box.width, box.height};
        const LOGFONTW full = MeasurementFont(dpi);
        for (const std::string& line : longest) {
            SCOPED_TRACE(testing::Message() << dpi << " dpi, \"" << line << '"');
            const std::wstring text(line.begin(), line.end());
            const Drawn drawn = DrawAndDelete(FittedFont(full, dpi, text, room), text);
            EXPECT_LE(drawn.extent.cx, room.cx);
            EXPECT_LE(drawn.height, room.cy);
            EXPECT_TRUE(DrawsBold(drawn.font));
        }
        SCOPED_TRACE(testing::Message() << dpi << " dpi");
        const Drawn shortText = DrawAndDelete(FittedFont(full, dpi, L"No sensor", room), L"No sensor");
        EXPECT_EQ(shortText.font.lfHeight, full.lfHeight);
        EXPECT_TRUE(DrawsBold(shortText.font));
    }
}

}  // namespace
