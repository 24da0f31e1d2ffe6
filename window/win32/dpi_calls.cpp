// Each call is looked up once, in user32, which every window program has loaded.
#include "dpi_calls.h"

#include <initializer_list>

namespace {

using GetDpiForWindowCall = UINT(WINAPI*)(HWND);
using SystemParametersInfoForDpiCall = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
using AdjustWindowRectExForDpiCall = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

template <class Call>
Call UserCall(const char* name)
{
    // GetProcAddress hands back a generic function pointer; the call's type is Windows' own.
    return reinterpret_cast<Call>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

UINT SystemDpi()
{
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

}  // namespace

UINT WindowDpi(HWND window)
{
    static const auto call = UserCall<GetDpiForWindowCall>("GetDpiForWindow");
    const UINT dpi = call != nullptr ? call(window) : 0;
    return dpi != 0 ? dpi : SystemDpi();
}

bool NonClientMetricsAt(NONCLIENTMETRICSW& metrics, UINT dpi)
{
    static const auto call = UserCall<SystemParametersInfoForDpiCall>("SystemParametersInfoForDpi");
    if (call != nullptr)
        return call(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0, dpi) != 0;
    // The metrics at the system's DPI, the fonts' heights scaled to the one asked for.
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0))
        return false;
    const int from = static_cast<int>(SystemDpi());
    for (LOGFONTW* font : {&metrics.lfCaptionFont, &metrics.lfSmCaptionFont, &metrics.lfMenuFont,
                           &metrics.lfStatusFont, &metrics.lfMessageFont})
        font->lfHeight = MulDiv(font->lfHeight, static_cast<int>(dpi), from);
    return true;
}

bool AdjustFrameAt(RECT& client, DWORD style, DWORD exStyle, UINT dpi)
{
    static const auto call = UserCall<AdjustWindowRectExForDpiCall>("AdjustWindowRectExForDpi");
    if (call != nullptr)
        return call(&client, style, FALSE, exStyle, dpi) != 0;
    return AdjustWindowRectEx(&client, style, FALSE, exStyle) != 0;
}
