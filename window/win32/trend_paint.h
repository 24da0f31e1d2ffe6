// The trend's picture with GDI: the same fills, lines and texts at the same pixels as the
// Qt window paints them, into any device context, so the window, Save picture and the tests
// draw alike.
#pragma once

#include "trend_model.h"

#include <windows.h>

// What the model lays out for: the size, the dpi and the font selected into dc. Use it while
// dc holds that font.
TrendMetrics TrendMetricsOf(HDC dc, SIZE size, UINT dpi);
// Paints picture into dc, which holds the font the metrics were taken with.
void PaintTrend(HDC dc, const TrendPicture& picture, SIZE size);

// A bitmap of size with the picture laid out for it; the caller deletes it.
HBITMAP TrendBitmap(TrendModel& model, HFONT font, SIZE size, UINT dpi);
