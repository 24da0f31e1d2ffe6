// A POSIX terminal takes the bytes and the escape sequences as they are.
#include "terminal_output.h"

#include <unistd.h>

void WriteText(std::FILE* stream, const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

TerminalKind StandardErrorTerminal()
{
    return isatty(STDERR_FILENO) == 1 ? TerminalKind::Erasing : TerminalKind::None;
}
