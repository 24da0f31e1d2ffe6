// The frame, placement and hand-over of the keyboard the Win32 dialogs share.
#include "dialog_frame.h"

#include "dpi_calls.h"
#include "dpi_scale.h"
#include "placement.h"
#include "system_text.h"

namespace {

// The frame is created and sized with these same two styles, so AdjustFrameAt adds exactly the
// border the window has; change one and both follow.
constexpr DWORD FrameStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD FrameExStyle = WS_EX_DLGMODALFRAME;

}  // namespace

HWND CreateChild(HWND parent, const ControlClass& c, const std::string& text, INT_PTR id)
{
    // Made at zero size and place, for the caller's layout to set; a child takes its control id
    // through the HMENU argument.
    return CreateWindowExW(c.exStyle, c.className, Wide(text).c_str(),
                           WS_CHILD | WS_VISIBLE | c.style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(id), GetModuleHandleW(nullptr), nullptr);
}

HWND CreateDialogFrame(const wchar_t* className, const std::string& caption, HWND owner,
                       void* object)
{
    // object reaches the window procedure in the create parameters of WM_NCCREATE; the zero size
    // waits for SizeDialogAt.
    return CreateWindowExW(FrameExStyle, className, Wide(caption).c_str(), FrameStyle,
                           CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, owner, nullptr,
                           GetModuleHandleW(nullptr), object);
}

void SizeDialogAt(HWND dialog, int width, int height, UINT dpi)
{
    // The client area is scaled from 96 dpi, e.g. 300 wide at 144 dpi gives 450, then grown by the
    // frame at that DPI.
    RECT frame{0, 0, Scale(width, dpi), Scale(height, dpi)};
    AdjustFrameAt(frame, FrameStyle, FrameExStyle, dpi);
    SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ShowOver(HWND dialog, HWND owner)
{
    RECT over, frame;
    GetWindowRect(owner, &over);
    GetWindowRect(dialog, &frame);
    const POINT at = CentredOver(over, {frame.right - frame.left, frame.bottom - frame.top},
                                 WorkArea(owner));
    // Only moved: the size set by SizeDialogAt stays.
    SetWindowPos(dialog, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The owner is disabled before the dialog shows, so it takes no input while the dialog is up.
    EnableWindow(owner, FALSE);
    ShowWindow(dialog, SW_SHOW);
}

void HideFor(HWND dialog, HWND owner, UINT finishedMessage)
{
    EnableWindow(owner, TRUE);
    ShowWindow(dialog, SW_HIDE);
    // Posted, not sent, so the owner handles it only after the dialog's current message returns.
    PostMessageW(owner, finishedMessage, 0, 0);
}

LRESULT ButtonFaceColours(WPARAM dc)
{
    SetTextColor(reinterpret_cast<HDC>(dc), GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(reinterpret_cast<HDC>(dc), GetSysColor(COLOR_BTNFACE));
    // A system colour brush, which is not to be deleted; the colours set on the DC draw the text.
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

void KeepKeysIn(HWND dialog, HWND focused)
{
    // focused must be taken before the controls change; the keyboard moves only when it sat on a
    // child now disabled.
    if (focused && IsChild(dialog, focused) && !IsWindowEnabled(focused))
        SetFocus(dialog);
}
