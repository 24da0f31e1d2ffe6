// Texts between the cycle and the Win32 controls: the cycle's texts are UTF-8, as the port
// is opened by its name through CreateFileW and the system's reasons come from
// FormatMessageW; the controls take UTF-16.
#pragma once

#include <windows.h>

#include <string>

std::wstring Wide(const std::string& text);
std::string Narrow(const std::wstring& text);
std::string WindowText(HWND control);
