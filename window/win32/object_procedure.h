// The window procedure and class of a window that is a C++ object: the object comes with
// WM_NCCREATE (CreateWindowExW's last argument) and takes every message after it, WM_NCDESTROY
// the last, once the window's controls are gone; then it lets go of the window. Nothing may
// unwind through the system's frames: a failure is shown in the application's box, and the
// message loop goes on.
//   The object: a member `HWND window` and `LRESULT Handle(UINT, WPARAM, LPARAM)`, both
//   reachable by this function (a friend).
#pragma once

#include "message_box.h"

#include <windows.h>

#include <exception>

template <class Object>
LRESULT CALLBACK ObjectProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<Object*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Object*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    LRESULT result = 0;
    try {
        result = self->Handle(message, wParam, lParam);
    } catch (...) {
        ShowExceptionBox(window, std::current_exception());
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->window = nullptr;
    }
    return result;
}

// Registers the class of Object's windows on the button face, with icon (may be null) in
// their title bars. Again for a class already there fails harmlessly.
template <class Object>
void RegisterObjectClass(const wchar_t* name, HICON icon)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = ObjectProcedure<Object>;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hIcon = icon;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = name;
    RegisterClassExW(&windowClass);
}
