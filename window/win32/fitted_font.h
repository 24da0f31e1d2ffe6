// The measurement's font on Windows: the system's message font in bold, made smaller where a
// measurement would not fit its fixed box at the window's resolution, by the rule the Qt
// window follows.
#pragma once

#include <windows.h>

#include <string>

// The bold message font at dpi, the measurement's font at its full size; where the message
// font's bold draws no heavier than its regular face at that size, the same size of another
// face whose bold does.
LOGFONTW MeasurementFont(UINT dpi);

// Whether font draws visibly heavier than the same font at regular weight.
bool DrawsBold(const LOGFONTW& font);

// The size of font in points at dpi.
double FontPoints(const LOGFONTW& font, UINT dpi);
// A font like font at points, to the nearest pixel at dpi; the caller deletes it.
HFONT SizedFont(const LOGFONTW& font, UINT dpi, double points);
// Whether text in font fits room: on one line, or wrapped at its words within room's width as
// a static control with SS_LEFT wraps it.
bool TextFitsRoom(HFONT font, const std::wstring& text, SIZE room, bool wrapped);
