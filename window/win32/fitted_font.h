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

// A font like font, at the first size by PointsToFit at which text fits room on one line;
// the caller deletes it.
HFONT FittedFont(const LOGFONTW& font, UINT dpi, const std::wstring& text, SIZE room);
