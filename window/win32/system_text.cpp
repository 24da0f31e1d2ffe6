// The tool's texts are UTF-8 throughout, the controls' UTF-16: a typed port name reaches
// CreateFileW and a German system message the error box as they are.
#include "system_text.h"

#include "utf8_text.h"

#include <stdexcept>

std::wstring Wide(const std::string& text)
{
    return WideFromUtf8(text);
}

std::string Narrow(const std::wstring& text)
{
    return Utf8FromWide(text);
}

std::string WindowText(HWND control)
{
    std::wstring wide(GetWindowTextLengthW(control) + 1, L'\0');
    wide.resize(GetWindowTextW(control, wide.data(), static_cast<int>(wide.size())));
    return Narrow(wide);
}
