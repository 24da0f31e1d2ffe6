// The Win32 monitor draws the shared rows: the list learns only how many there are and asks
// for the text of the cells it paints, so a refresh costs the rows it shows, not those it keeps.
#include "monitor_window.h"

#include "dpi_calls.h"
#include "dpi_scale.h"
#include "message_box.h"
#include "object_procedure.h"
#include "placement.h"
#include "save_file.h"
#include "system_text.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr wchar_t ClassName[] = L"TarnwellMonitor";
constexpr DWORD FrameStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr UINT_PTR RefreshTimer = 1;
constexpr int ListId = 100;
constexpr int FirstButtonId = 101;
enum Button { PauseButton, ClearButton, CopyButton, SaveButton, ButtonCount };

// At 96 dpi: the room around and between the controls, and a button's least size.
constexpr int Margin = 8;
constexpr int Spacing = 6;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 23;
// Room for the list's header and a few rows above the buttons, however small the window.
constexpr int LeastListHeight = 80;
// Each column's width in characters of the fixed font: times to 100,000 s, a request or a
// reply of a poll in hex; the meaning takes the rest.
constexpr int ColumnCharacters[MonitorColumnCount] = {10, 9, 3, 27, 48};

int AverageCharWidth(HWND control, HFONT font)
{
    const HDC dc = GetDC(control);
    const HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return metrics.tmAveCharWidth;
}

bool PutOnClipboard(HWND owner, const std::wstring& text)
{
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory)
        return false;
    std::memcpy(GlobalLock(memory), text.c_str(), bytes);
    GlobalUnlock(memory);
    if (!OpenClipboard(owner)) {
        GlobalFree(memory);
        return false;
    }
    EmptyClipboard();
    // From here the clipboard owns the memory, unless it refuses it.
    const bool put = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    if (!put)
        GlobalFree(memory);
    CloseClipboard();
    return put;
}

}  // namespace

MonitorWindow::MonitorWindow(HWND owner, const FrameRing& ring)
    : dpi(WindowDpi(owner))
    , rows(std::make_unique<MonitorRows>(ring, std::chrono::steady_clock::now()))
{
    RegisterObjectClass<MonitorWindow>(ClassName,
                                       LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1)));

    // Centred over the main window, on the work area of its screen.
    RECT frame{0, 0, Scale(MonitorClientWidth, dpi), Scale(MonitorClientHeight, dpi)};
    AdjustFrameAt(frame, FrameStyle, 0, dpi);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    RECT ownerFrame;
    GetWindowRect(owner, &ownerFrame);
    const POINT at = CentredOver(ownerFrame, {width, height}, WorkArea(owner));
    if (!CreateWindowExW(0, ClassName, Wide(MonitorCaption).c_str(), FrameStyle, at.x, at.y,
                         width, height, owner, nullptr, GetModuleHandleW(nullptr), this))
        return;
    CreateControls();
    LayOut(dpi);
    Arrange();
    SetTimer(window, RefreshTimer, MonitorRows::RefreshMilliseconds, nullptr);
    ShowWindow(window, SW_SHOW);
    SetFocus(list);
}

MonitorWindow::~MonitorWindow()
{
    if (window)
        DestroyWindow(window);
}

void MonitorWindow::Raise()
{
    BringForward(window);
}

LRESULT MonitorWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        if (wParam == RefreshTimer)
            Pull();
        return 0;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // The rows go before the list does: it is told nothing more of them then.
        if (rows && header->hwndFrom == list && header->code == LVN_GETDISPINFOW)
            CellText(*reinterpret_cast<NMLVDISPINFOW*>(lParam));
        return 0;
    }
    case WM_COMMAND:
        Command(LOWORD(wParam));
        return 0;
    case WM_SIZE:
        Arrange();
        return 0;
    case WM_GETMINMAXINFO: {
        // The buttons side by side and a few rows above them.
        const int buttonsWidth =
            ButtonCount * Scale(ButtonWidth, dpi) + (ButtonCount - 1) * Scale(Spacing, dpi);
        KeepFrameAtLeast(lParam, buttonsWidth + 2 * Scale(Margin, dpi),
                         Scale(LeastListHeight + ButtonHeight + 2 * Margin + Spacing, dpi),
                         FrameStyle, dpi);
        return 0;
    }
    case WM_DPICHANGED: {
        LayOut(HIWORD(wParam));
        TakeSuggestedPlace(window, lParam);
        Arrange();
        return 0;
    }
    case WM_ACTIVATE:
        focus.Activated(window, wParam, list);
        return 0;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        // Closed, the monitor reads the ring no more and lets its rows go.
        KillTimer(window, RefreshTimer);
        rows.reset();
        return 0;
    case WM_NCDESTROY:
        // The controls are gone, and their fonts with them.
        DeleteObject(std::exchange(font, nullptr));
        DeleteObject(std::exchange(fixedFont, nullptr));
        list = nullptr;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void MonitorWindow::CreateControls()
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    list = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, nullptr,
                           WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA |
                               LVS_SHOWSELALWAYS,
                           0, 0, 0, 0, window, reinterpret_cast<HMENU>(ListId), instance, nullptr);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    // A list's first column is always left-aligned; one put in ahead of the others and taken
    // out again leaves the times aligned on their right as asked.
    LVCOLUMNW placeholder{};
    placeholder.mask = LVCF_WIDTH;
    SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&placeholder));
    for (int column = 0; column < MonitorColumnCount; ++column) {
        const std::wstring title = Wide(MonitorColumnTitles[column]);
        LVCOLUMNW c{};
        c.mask = LVCF_TEXT | LVCF_FMT | LVCF_SUBITEM;
        c.fmt = RightAligned(static_cast<MonitorColumn>(column)) ? LVCFMT_RIGHT : LVCFMT_LEFT;
        c.pszText = const_cast<wchar_t*>(title.c_str());
        c.iSubItem = column;
        SendMessageW(list, LVM_INSERTCOLUMNW, column + 1, reinterpret_cast<LPARAM>(&c));
    }
    SendMessageW(list, LVM_DELETECOLUMN, 0, 0);

    const char* texts[ButtonCount] = {rows->PauseButtonText(), MonitorClearText, MonitorCopyText,
                                      MonitorSaveText};
    for (int i = 0; i < ButtonCount; ++i)
        buttons[i] = CreateWindowExW(0, WC_BUTTONW, Wide(texts[i]).c_str(),
                                     WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0,
                                     0, window, reinterpret_cast<HMENU>(FirstButtonId + i),
                                     instance, nullptr);
}

void MonitorWindow::LayOut(UINT newDpi)
{
    dpi = newDpi;
    const LOGFONTW message = MessageFont(dpi);
    const HFONT oldFont = std::exchange(font, CreateFontIndirectW(&message));
    // The hex bytes of successive rows line up only in a fixed-pitch font; the system picks
    // its nearest where this one is missing.
    LOGFONTW fixed = message;
    fixed.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    wcscpy(fixed.lfFaceName, L"Consolas");
    const HFONT oldFixed = std::exchange(fixedFont, CreateFontIndirectW(&fixed));

    SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(fixedFont), TRUE);
    for (HWND button : buttons)
        SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    characterWidth = AverageCharWidth(list, fixedFont);
    for (int column = 0; column + 1 < MonitorColumnCount; ++column)
        SendMessageW(list, LVM_SETCOLUMNWIDTH, column, ColumnWidth(column));
    if (oldFont)
        DeleteObject(oldFont);
    if (oldFixed)
        DeleteObject(oldFixed);
}

void MonitorWindow::Arrange()
{
    if (!list)
        return;  // sized while it is created, before its controls
    RECT client;
    GetClientRect(window, &client);
    const int width = client.right;
    const int height = client.bottom;
    const int margin = Scale(Margin, dpi);
    const int spacing = Scale(Spacing, dpi);
    const int buttonHeight = Scale(ButtonHeight, dpi);
    const int buttonsTop = height - margin - buttonHeight;
    int left = margin;
    for (HWND button : buttons) {
        // As wide as its text needs, and never narrower than the others' usual width.
        const int textWidth = TextWidth(button, font);
        const int buttonWidth = std::max(Scale(ButtonWidth, dpi), textWidth + 2 * spacing);
        SetWindowPos(button, nullptr, left, buttonsTop, buttonWidth, buttonHeight,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        left += buttonWidth + spacing;
    }
    SetWindowPos(list, nullptr, margin, margin, std::max(0, width - 2 * margin),
                 std::max(0, buttonsTop - spacing - margin), SWP_NOZORDER | SWP_NOACTIVATE);

    RECT inside{};
    GetClientRect(list, &inside);
    int rest = inside.right;
    for (int column = 0; column + 1 < MonitorColumnCount; ++column)
        rest -= ColumnWidth(column);
    const int last = MonitorColumnCount - 1;
    SendMessageW(list, LVM_SETCOLUMNWIDTH, last, std::max(ColumnWidth(last), rest));
}

int MonitorWindow::ColumnWidth(int column) const
{
    return ColumnCharacters[column] * characterWidth + Scale(2 * Spacing, dpi);
}

void MonitorWindow::Pull()
{
    const std::size_t before = rows->Count();
    const std::size_t added = rows->Pull();
    if (added == 0)
        return;
    // Rows only added leave those in sight where they were: the list draws just the new
    // ones. Dropping the oldest rows moves every row up: all in sight are drawn again.
    const bool moved = before + added > rows->Count();
    ShowRowCount(moved ? 0 : LVSICF_NOINVALIDATEALL);
    // The newest row in sight, as a frame dump scrolls.
    SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(rows->Count() - 1), FALSE);
}

void MonitorWindow::ShowRowCount(LPARAM drawing)
{
    SendMessageW(list, LVM_SETITEMCOUNT, rows->Count(), LVSICF_NOSCROLL | drawing);
}

void MonitorWindow::CellText(NMLVDISPINFOW& info)
{
    if (!(info.item.mask & LVIF_TEXT) || info.item.cchTextMax <= 0)
        return;
    const auto index = static_cast<std::size_t>(info.item.iItem);
    const int column = info.item.iSubItem;
    cell = index < rows->Count() && column >= 0 && column < MonitorColumnCount
        ? Wide(rows->Row(index).columns[column])
        : std::wstring();
    lstrcpynW(info.item.pszText, cell.c_str(), info.item.cchTextMax);
}

void MonitorWindow::Command(int id)
{
    switch (id) {
    case IDCANCEL:  // Escape, through the message loop's dialog keys
        DestroyWindow(window);
        return;
    case FirstButtonId + PauseButton:
        PauseClick();
        return;
    case FirstButtonId + ClearButton:
        ClearClick();
        return;
    case FirstButtonId + CopyButton:
        CopyClick();
        return;
    case FirstButtonId + SaveButton:
        SaveClick();
        return;
    }
}

void MonitorWindow::PauseClick()
{
    rows->SetPaused(!rows->Paused());
    SetWindowTextW(buttons[PauseButton], Wide(rows->PauseButtonText()).c_str());
    if (rows->Paused()) {
        KillTimer(window, RefreshTimer);
    } else {
        Pull();
        SetTimer(window, RefreshTimer, MonitorRows::RefreshMilliseconds, nullptr);
    }
    Arrange();
}

void MonitorWindow::ClearClick()
{
    rows->Clear();
    ShowRowCount(0);
}

void MonitorWindow::CopyClick()
{
    PutOnClipboard(window, AllText());
}

void MonitorWindow::SaveClick()
{
    const std::optional<std::wstring> path =
        AskSavePath(window, MonitorSaveFileName, MonitorSaveCaption,
                    L"Text files (*.txt)\0*.txt\0All files (*)\0*.*\0", L"txt");
    if (!path)
        return;  // cancelled
    const std::wstring text = AllText();
    // The frames' text is ASCII: hex, numbers and Modbus names.
    if (!WriteFileWhole(*path, Narrow(text)))
        ShowModalMessage(window, MonitorSaveFailed, MonitorSaveCaption, MessageIcon::Error,
                         Narrow(*path));
}

std::wstring MonitorWindow::AllText() const
{
    std::wstring text;
    for (wchar_t c : Wide(rows->AllText())) {
        if (c == L'\n')
            text += L'\r';
        text += c;
    }
    return text;
}
