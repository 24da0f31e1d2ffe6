// A console is read in UTF-16 with ReadConsoleW and turned into UTF-8, so a label typed as
// "Behälter Süd" reaches the record as typed whatever the console's code page. A pipe or a
// file is read as bytes, taken to be UTF-8 already.
#include "typed_line.h"

#include <windows.h>

namespace {

std::string Utf8(const std::wstring& wide)
{
    if (wide.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(),
                            size, nullptr, nullptr);
    return text;
}

void DropLineEnd(std::string& line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
}

}  // namespace

bool ReadTypedLine(std::string& line)
{
    line.clear();
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (GetConsoleMode(input, &mode)) {
        // In line input mode each read ends with Enter, its CR LF included.
        std::wstring wide;
        for (;;) {
            wchar_t chunk[256];
            DWORD got = 0;
            if (!ReadConsoleW(input, chunk, 256, &got, nullptr) || got == 0)
                return false;
            wide.append(chunk, got);
            if (wide.back() == L'\n')
                break;
        }
        line = Utf8(wide);
        DropLineEnd(line);
        return true;
    }
    for (;;) {
        char c = 0;
        DWORD got = 0;
        if (!ReadFile(input, &c, 1, &got, nullptr) || got == 0) {
            DropLineEnd(line);
            return !line.empty();
        }
        if (c == '\n')
            break;
        line += c;
    }
    DropLineEnd(line);
    return true;
}
