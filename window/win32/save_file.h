// Saving from a window: the system's Save As box, and a file written whole or not at all
// reported, shared by the monitor and the trend.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

// The path the technician chose, offering fileName; none when cancelled. filter holds the
// box's pairs of names and patterns, each ending in '\0'; extension goes on a bare name.
std::optional<std::wstring> AskSavePath(HWND owner, const char* fileName, const char* caption,
                                        const wchar_t* filter, const wchar_t* extension);
// False when the file cannot be created or not every byte reached it.
bool WriteFileWhole(const std::wstring& path, const std::string& bytes);
