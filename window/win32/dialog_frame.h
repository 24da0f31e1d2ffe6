// What the tool's dialogs on Windows (Find, Commission) share as popups owned by the main
// window: modal to it without a message loop of their own (the owner stays disabled while
// one is open, as a window-modal Qt dialog disables its parent), centred over it, sized at
// its DPI, on the button face; and how any of the tool's windows makes its child controls.
#pragma once

#include <windows.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

struct ControlClass {
    const wchar_t* className;
    DWORD style;
    DWORD exStyle;
};

// A visible child control of parent with text, its id id, placed later.
HWND CreateChild(HWND parent, const ControlClass& c, const std::string& text, INT_PTR id);

// The keyboard's stops first, in their order, so the z-order Tab follows is the table's.
template <class Row>
std::vector<const Row*> CreationOrder(std::span<const Row> rows, std::vector<const Row*> chain)
{
    for (const Row& row : rows)
        if (row.tabPosition < 0)
            chain.push_back(&row);
    return chain;
}

// The name of the row whose control took id, the ids counting from firstId in the table's
// order; empty for an id of no row (the dialog keys' IDOK and IDCANCEL among them).
template <class Row>
std::string_view RowNameOfId(std::span<const Row> rows, int id, int firstId)
{
    const int index = id - firstId;
    return index < 0 || index >= static_cast<int>(rows.size()) ? std::string_view()
                                                              : rows[index].name;
}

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
