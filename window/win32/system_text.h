// Texts between the cycle and the Win32 controls. The cycle's texts are in the system's ANSI
// code page, as the port is opened by that name and the system's reasons come from
// FormatMessageA; the controls take UTF-16.
#pragma once

#include <windows.h>

#include <string>

std::wstring Wide(const std::string& text);
std::string Narrow(const std::wstring& text);
std::string WindowText(HWND control);
