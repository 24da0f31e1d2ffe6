// Standard output and error as the command line writes to them. The tool's texts are UTF-8;
// a Windows console shows text in its own code page (an OEM one: "Gerät" would read
// "GerÃ¤t"), and the classic console prints ESC [ K as "←[K" unless told to take escape
// sequences.
#pragma once

#include <cstdio>
#include <string>

// Writes text, UTF-8, to stream (stdout or stderr) and flushes it: to a Windows console as
// UTF-16, so it shows right whatever the console's code page; elsewhere, redirected too, its
// bytes as they are.
void WriteText(std::FILE* stream, const std::string& text);

enum class TerminalKind {
    None,         // not a terminal: nothing is drawn there
    Erasing,      // takes ESC [ K, erase to the line's end
    Overwriting,  // a console that takes no escape sequences: old text is covered with spaces
};

// What standard error is. On a Windows console it turns on escape sequences (virtual
// terminal processing) where the console has them, which Windows 10 from 1511 on does.
TerminalKind StandardErrorTerminal();
