// A console is told apart by GetConsoleMode, which fails on a file, a pipe and NUL; the C
// library's isatty counts NUL as a terminal too. WriteConsoleW leaves the console's code
// page as it is, where SetConsoleOutputCP would change it for the programs run after ours.
#include "terminal_output.h"

#include "utf8_text.h"

#include <windows.h>

namespace {

HANDLE HandleOf(std::FILE* stream)
{
    return GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
}

}  // namespace

void WriteText(std::FILE* stream, const std::string& text)
{
    const HANDLE console = HandleOf(stream);
    DWORD mode = 0;
    if (!GetConsoleMode(console, &mode)) {
        std::fwrite(text.data(), 1, text.size(), stream);
        std::fflush(stream);
        return;
    }
    // Whatever the C library still holds goes first, so the lines keep their order.
    std::fflush(stream);
    const std::wstring wide = WideFromUtf8(text);
    DWORD written = 0;
    WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}

TerminalKind StandardErrorTerminal()
{
    const HANDLE console = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (!GetConsoleMode(console, &mode))
        return TerminalKind::None;
    if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
        SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING))
        return TerminalKind::Erasing;
    return TerminalKind::Overwriting;
}
