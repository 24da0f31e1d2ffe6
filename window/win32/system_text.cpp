// Conversions through the ANSI code page, both ways, so a typed port name reaches CreateFileA
// as the technician typed it.
#include "system_text.h"

#include <stdexcept>

std::wstring Wide(const std::string& text)
{
    if (text.empty())
        return {};
    const int length =
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(length, L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
    return wide;
}

std::string Narrow(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int length = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string narrow(length, '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), narrow.data(),
                        length, nullptr, nullptr);
    return narrow;
}

std::string WindowText(HWND control)
{
    std::wstring wide(GetWindowTextLengthW(control) + 1, L'\0');
    wide.resize(GetWindowTextW(control, wide.data(), static_cast<int>(wide.size())));
    return Narrow(wide);
}
