// What every window of the tool on Windows needs to follow the DPI of its screen: the 96 dpi
// layout's pixels at another DPI, the system's message font at it, and a text's width in it.
#pragma once

#include <windows.h>

int Scale(int pixels, UINT dpi);
// The system's message font at dpi, for CreateFontIndirectW.
LOGFONTW MessageFont(UINT dpi);
// The width of a control's text in font.
int TextWidth(HWND control, HFONT font);
// For WM_DPICHANGED: the window takes the place and size the system suggests in lParam.
void TakeSuggestedPlace(HWND window, LPARAM lParam);
