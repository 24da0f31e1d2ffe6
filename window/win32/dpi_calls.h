// The per-window DPI calls came with Windows 10 1607; imported directly, they keep the exe
// from starting at all on Windows 10 1507 and 1511 (LTSB 2015 on many industrial PCs) and
// before. They are looked up when first called instead, and the system DPI stands in where
// they are missing: a window that does not follow a move between screens of different DPI
// is all such a system loses.
#pragma once

#include <windows.h>

// The DPI the window is drawn at; the system's where the system has no per-window DPI.
UINT WindowDpi(HWND window);

// SystemParametersInfoForDpi for SPI_GETNONCLIENTMETRICS: the system's metrics at dpi.
bool NonClientMetricsAt(NONCLIENTMETRICSW& metrics, UINT dpi);

// AdjustWindowRectExForDpi: the frame around client at dpi.
bool AdjustFrameAt(RECT& client, DWORD style, DWORD exStyle, UINT dpi);
