// GDI sizes fonts in pixels and the shared rule steps in points: each size tried is the
// nearest pixel height to its points at the window's resolution.
#include "fitted_font.h"

#include "dpi_scale.h"

#include <cmath>
#include <cstdint>

namespace {

// Faces with a bold of their own at every size, for where the message font's has none:
// Windows' own message font, and the faces Wine finds on Linux under these names.
constexpr const wchar_t* BoldStandIns[] = {L"Segoe UI", L"Verdana", L"DejaVu Sans"};
// A bold face draws its strokes at least this much darker than the regular one.
constexpr double BoldInk = 1.2;

// How much ink text in font leaves on white: the sum of its pixels' darkness.
uint64_t Ink(const LOGFONTW& logFont, const wchar_t* text)
{
    const HDC dc = CreateCompatibleDC(nullptr);
    const HFONT font = CreateFontIndirectW(&logFont);
    const HGDIOBJ oldFont = SelectObject(dc, font);
    SIZE size{};
    const int length = static_cast<int>(wcslen(text));
    GetTextExtentPoint32W(dc, text, length, &size);
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = size.cx;
    format.bmiHeader.biHeight = -size.cy;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(dc, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    uint64_t ink = 0;
    if (bitmap) {
        const HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
        RECT all{0, 0, size.cx, size.cy};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        TextOutW(dc, 0, 0, text, length);
        GdiFlush();
        const auto* pixels = static_cast<const uint32_t*>(bits);
        for (LONG i = 0; i < size.cx * size.cy; ++i)
            ink += 255 - (pixels[i] & 0xFF);
        SelectObject(dc, oldBitmap);
        DeleteObject(bitmap);
    }
    SelectObject(dc, oldFont);
    DeleteObject(font);
    DeleteDC(dc);
    return ink;
}

LONG PixelHeight(double points, UINT dpi)
{
    // Negative: the height of the characters, not of the cell, as points are meant.
    return -std::lround(points * dpi / 72.0);
}

}  // namespace

double FontPoints(const LOGFONTW& font, UINT dpi)
{
    return std::abs(font.lfHeight) * 72.0 / dpi;
}

HFONT SizedFont(const LOGFONTW& font, UINT dpi, double points)
{
    LOGFONTW sized = font;
    sized.lfHeight = PixelHeight(points, dpi);
    return CreateFontIndirectW(&sized);
}

bool TextFitsRoom(HFONT font, const std::wstring& text, SIZE room, bool wrapped)
{
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    bool fits = false;
    if (wrapped) {
        RECT needed{0, 0, room.cx, 0};
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed,
                  DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_LEFT);
        fits = needed.bottom <= room.cy;
    } else {
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        fits = size.cx <= room.cx && metrics.tmHeight <= room.cy;
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    return fits;
}

bool DrawsBold(const LOGFONTW& font)
{
    constexpr wchar_t sample[] = L"-20.125  100.000";
    LOGFONTW regular = font;
    regular.lfWeight = FW_NORMAL;
    return static_cast<double>(Ink(font, sample)) > BoldInk * static_cast<double>(Ink(regular, sample));
}

LOGFONTW MeasurementFont(UINT dpi)
{
    LOGFONTW bold = MessageFont(dpi);
    bold.lfWeight = FW_BOLD;
    // Wine's Tahoma Bold is bold only in its small bitmap sizes: from about 16 pixels, 144
    // dpi and up, it draws as the regular face does.
    if (DrawsBold(bold))
        return bold;
    for (const wchar_t* face : BoldStandIns) {
        LOGFONTW standIn = bold;
        wcsncpy(standIn.lfFaceName, face, LF_FACESIZE - 1);
        if (DrawsBold(standIn))
            return standIn;
    }
    return bold;
}
