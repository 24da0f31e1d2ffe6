// What the tool's dialogs on Windows (Find, Commission) share as popups owned by the main
// window: modal to it without a message loop of their own (the owner stays disabled while
// one is open, as a window-modal Qt dialog disables its parent), centred over it, sized at
// its DPI, on the button face; and how any of the tool's windows makes its child controls.
#pragma once

#include <windows.h>

#include <string>

struct ControlClass {
    const wchar_t* className;
    DWORD style;
    DWORD exStyle;
};

// A visible child control of parent with text, its id id, placed later.
HWND CreateChild(HWND parent, const ControlClass& c, const std::string& text, INT_PTR id);

// The dialog's frame of a registered class, owned by owner; object goes with WM_NCCREATE.
HWND CreateDialogFrame(const wchar_t* className, const std::string& caption, HWND owner,
                       void* object);
// The frame around a client area of the 96 dpi layout's width and height at dpi.
void SizeDialogAt(HWND dialog, int width, int height, UINT dpi);
// Centred over the owner, as Qt places a dialog over its parent; the owner disabled, the
// dialog shown.
void ShowOver(HWND dialog, HWND owner);
// The dialog is done: the owner enabled first, so it takes the activation when the dialog
// hides, then finishedMessage posted to it, which deletes the dialog outside its procedure.
void HideFor(HWND dialog, HWND owner, UINT finishedMessage);
// For WM_CTLCOLORSTATIC: labels and check boxes on the dialog's button face.
LRESULT ButtonFaceColours(WPARAM dc);
// A control that lost its use while it had the keyboard (focused before the change) hands
// the keyboard to the dialog, so Enter and Escape still reach it.
void KeepKeysIn(HWND dialog, HWND focused);
