// What every top-level window of the program does alike: its class, with the program's icon
// and the dialog colour, and the object behind it, found from the window's handle.
#pragma once

#include <windows.h>

// Registers the class once; a second registration fails harmlessly.
void RegisterWindowClass(const wchar_t* name, WNDPROC procedure);

// The object that created window, given to CreateWindowExW as its creation data: kept from
// WM_NCCREATE on, null before and for messages the window gets outside its creation.
template <class Owner>
Owner* WindowOwner(HWND window, UINT message, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(
                              reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    return reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}
