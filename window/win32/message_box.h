// Modal message boxes for the cycle's outcomes on Windows.
#pragma once

#include "tick_message.h"

#include <windows.h>

#include <exception>
#include <string>

// OK only, owned by parent. The operating system's reason, when there is one, is the box's
// expandable details where the system has task dialogs, and follows the text otherwise.
void ShowModalMessage(HWND parent, const std::string& text, const std::string& caption,
                      MessageIcon icon, const std::string& details);

// The application's box for an exception that escaped a handler, the line's thread or the
// start: its text, the application's title, the error icon; OK only, owned by parent if any.
void ShowExceptionBox(HWND parent, std::exception_ptr exception);
void ShowExceptionBox(HWND parent, const std::string& what);
