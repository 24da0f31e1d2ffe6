// A line's last point is drawn as well: GDI leaves it out, QPainter does not.
#include "trend_paint.h"

#include "system_text.h"

#include <vector>

namespace {

COLORREF Colour(TextColour colour)
{
    return RGB(colour.red, colour.green, colour.blue);
}

// The model's rectangles are left, top, width and height, while GDI wants exclusive right and
// bottom: left 10 with width 5 gives right 15. The DC brush takes its colour per call, so there is
// no brush to create or delete.
void Fill(HDC dc, const TrendFill& fill)
{
    const RECT r{fill.rect.left, fill.rect.top, fill.rect.left + fill.rect.width,
                 fill.rect.top + fill.rect.height};
    SetDCBrushColor(dc, Colour(fill.colour));
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

// Any value outside the three enumerators falls through to left alignment.
UINT Format(TrendAlign align)
{
    switch (align) {
    case TrendAlign::Left:
        return DT_LEFT;
    case TrendAlign::Centre:
        return DT_CENTER;
    case TrendAlign::Right:
        return DT_RIGHT;
    }
    return DT_LEFT;
}

}  // namespace

// The width function keeps dc and measures with whatever font dc holds when it is called, not the
// font at this moment, which is why dc must keep that font while the model lays out.
TrendMetrics TrendMetricsOf(HDC dc, SIZE size, UINT dpi)
{
    TrendMetrics metrics;
    metrics.width = size.cx;
    metrics.height = size.cy;
    metrics.dpi = static_cast<int>(dpi);
    TEXTMETRICW text{};
    GetTextMetricsW(dc, &text);
    metrics.textHeight = text.tmHeight;
    metrics.textWidth = [dc](const std::string& words) {
        const std::wstring wide = Wide(words);
        SIZE extent{};
        GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &extent);
        return static_cast<int>(extent.cx);
    };
    return metrics;
}

// The drawing order sets what covers what: the background over the whole size, then the fills, the
// lines, the overlays over the lines, and the texts on top of everything.
void PaintTrend(HDC dc, const TrendPicture& picture, SIZE size)
{
    Fill(dc, {{0, 0, size.cx, size.cy}, picture.background});
    for (const TrendFill& fill : picture.fills)
        Fill(dc, fill);
    std::vector<POINT> points;
    for (const TrendLine& line : picture.lines) {
        // An empty line is skipped, since Polyline and points.back() need at least one point.
        if (line.points.empty())
            continue;
        points.clear();
        for (const TrendPoint& p : line.points)
            points.push_back({p.x, p.y});
        // Each line gets its own pen, which is deselected before it is deleted.
        const HPEN pen = CreatePen(PS_SOLID, 1, Colour(line.colour));
        const HGDIOBJ old = SelectObject(dc, pen);
        Polyline(dc, points.data(), static_cast<int>(points.size()));
        SelectObject(dc, old);
        DeleteObject(pen);
        SetPixel(dc, points.back().x, points.back().y, Colour(line.colour));
    }
    for (const TrendFill& fill : picture.overlays)
        Fill(dc, fill);
    // With a transparent background, a text box does not blank out the lines behind it.
    SetBkMode(dc, TRANSPARENT);
    for (const TrendText& text : picture.texts) {
        SetTextColor(dc, Colour(text.colour));
        RECT box{text.box.left, text.box.top, text.box.left + text.box.width,
                 text.box.top + text.box.height};
        const std::wstring wide = Wide(text.text);
        // DT_VCENTER works only together with DT_SINGLELINE. DT_NOPREFIX keeps '&' literal, and
        // DT_NOCLIP lets a text run past its box.
        DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &box,
                  Format(text.align) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    }
}

// The bitmap is made compatible with the screen, not with the new memory DC, which starts out
// holding a one-pixel monochrome bitmap. The font is selected before the metrics are taken, and
// both old objects go back before DeleteDC, so the caller gets a bitmap that is selected nowhere.
HBITMAP TrendBitmap(TrendModel& model, HFONT font, SIZE size, UINT dpi)
{
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, size.cx, size.cy);
    ReleaseDC(nullptr, screen);
    const HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    const HGDIOBJ oldFont = SelectObject(dc, font);
    PaintTrend(dc, model.Layout(TrendMetricsOf(dc, size, dpi)), size);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
    return bitmap;
}
