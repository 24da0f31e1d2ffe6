// The DPI helpers the main window and the Find dialog share.
#include "dpi_scale.h"

#include "dpi_calls.h"

#include <string>

int Scale(int pixels, UINT dpi)
{
    // MulDiv rounds to the nearest pixel: 10 at 120 dpi is 12.5, giving 13.
    return MulDiv(pixels, static_cast<int>(dpi), 96);
}

LOGFONTW MessageFont(UINT dpi)
{
    NONCLIENTMETRICSW metrics{};
    // cbSize must be set before the call, which fills the structure to that size.
    metrics.cbSize = sizeof metrics;
    NonClientMetricsAt(metrics, dpi);
    return metrics.lfMessageFont;
}

int TextWidth(HWND control, HFONT font)
{
    // One more for the terminator; the string is then cut to what was copied, so the terminator is
    // not measured.
    std::wstring shown(GetWindowTextLengthW(control) + 1, L'\0');
    shown.resize(GetWindowTextW(control, shown.data(), static_cast<int>(shown.size())));
    const HDC dc = GetDC(control);
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
    // The control's own font goes back before the DC is released.
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size.cx;
}

void TakeSuggestedPlace(HWND window, LPARAM lParam)
{
    // lParam of WM_DPICHANGED points to the suggested rectangle.
    const auto* suggested = reinterpret_cast<const RECT*>(lParam);
    SetWindowPos(window, nullptr, suggested->left, suggested->top,
                 suggested->right - suggested->left, suggested->bottom - suggested->top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}
