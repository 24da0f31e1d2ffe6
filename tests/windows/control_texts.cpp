// Prints what the Win32 window shows, for the window's tests to compare: the text of each of
// its controls, one line each as "class<TAB>text", after an editable list's line its items
// as "item<TAB>text", and after a report list's line each of its rows as "row" and its
// cells, each after a TAB. In UTF-8, the bytes the tests compare with. Runs as a program of
// its own beside the window, as the controls answer other processes too. "--window CLASS"
// reads the top-level window of that class (a dialog's) instead of the main window. With
// "drop", it first drops the editable list down and takes it up again, as a click on its
// arrow does: under Wine keys sent to a dropped list by xdotool are lost, the list stays down
// and takes the window's Escape with it. With "close" it posts the close box's message, and
// with "end-session" it sends the two messages of the session's end.
#include "utf8_text.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>

namespace {

constexpr int TextRoom = 512;

void Print(const std::wstring& kind, const std::wstring& text)
{
    std::string line = Utf8FromWide(kind) + '\t' + Utf8FromWide(text) + '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
}

std::wstring TextOf(HWND control)
{
    wchar_t text[TextRoom] = {};
    SendMessageW(control, WM_GETTEXT, TextRoom, reinterpret_cast<LPARAM>(text));
    return text;
}

BOOL CALLBACK DropEditableList(HWND control, LPARAM)
{
    wchar_t kind[64] = {};
    GetClassNameW(control, kind, 64);
    if (std::wstring(kind) != L"ComboBox" || (GetWindowLongW(control, GWL_STYLE) & 3) != CBS_DROPDOWN)
        return TRUE;
    SendMessageW(control, CB_SHOWDROPDOWN, TRUE, 0);
    SendMessageW(control, CB_SHOWDROPDOWN, FALSE, 0);
    return FALSE;
}

// The system carries a message's texts between processes only below WM_USER (a combo box's
// are there); a report list's messages lie above it, and the list writes its cells where its
// item says in its own process, so the item and the room for the text are lent from the
// window's memory.
class LentMemory {
public:
    explicit LentMemory(HWND window)
    {
        DWORD id = 0;
        GetWindowThreadProcessId(window, &id);
        process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, id);
        if (process)
            lent = static_cast<char*>(VirtualAllocEx(process, nullptr, Size, MEM_COMMIT | MEM_RESERVE,
                                                     PAGE_READWRITE));
    }
    ~LentMemory()
    {
        if (lent)
            VirtualFreeEx(process, lent, 0, MEM_RELEASE);
        if (process)
            CloseHandle(process);
    }
    LentMemory(const LentMemory&) = delete;
    LentMemory& operator=(const LentMemory&) = delete;

    // The text of row and column, read as the list's own process reads it.
    std::wstring Cell(HWND list, int row, int column) const
    {
        if (!lent)
            return L"(unreadable)";
        auto* text = reinterpret_cast<wchar_t*>(lent + sizeof(LVITEMW));
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = TextRoom;
        wchar_t read[TextRoom] = {};
        if (!WriteProcessMemory(process, lent, &item, sizeof item, nullptr))
            return L"(unreadable)";
        SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(lent));
        if (!ReadProcessMemory(process, text, read, sizeof read - sizeof(wchar_t), nullptr))
            return L"(unreadable)";
        return read;
    }

private:
    static constexpr SIZE_T Size = sizeof(LVITEMW) + TextRoom * sizeof(wchar_t);
    HANDLE process = nullptr;
    char* lent = nullptr;
};

void PrintRows(HWND list)
{
    const auto header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    const int columns = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 1;
    const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    const LentMemory memory(list);
    for (int row = 0; row < rows; ++row) {
        std::wstring cells;
        for (int column = 0; column < columns; ++column)
            cells += (column ? L"\t" : L"") + memory.Cell(list, row, column);
        Print(L"row", cells);
    }
}

BOOL CALLBACK PrintControl(HWND control, LPARAM)
{
    wchar_t kind[64] = {};
    GetClassNameW(control, kind, 64);
    // A list's own edit field answers for it: its text is printed once, as the list's.
    if (GetAncestor(control, GA_PARENT) != GetAncestor(control, GA_ROOT))
        return TRUE;
    Print(kind, TextOf(control));
    if (std::wstring(kind) == WC_LISTVIEWW)
        PrintRows(control);
    if (std::wstring(kind) != L"ComboBox")
        return TRUE;
    const LRESULT count = SendMessageW(control, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t item[TextRoom] = {};
        if (SendMessageW(control, CB_GETLBTEXTLEN, i, 0) < TextRoom)
            SendMessageW(control, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
        Print(L"item", item);
    }
    return TRUE;
}

}  // namespace

int main(int argc, char** argv)
{
    std::wstring windowClass = L"TarnwellMain";
    std::string action;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--window" && i + 1 < argc)
            windowClass = WideFromUtf8(argv[++i]);
        else
            action = argv[i];
    }
    const HWND window = FindWindowW(windowClass.c_str(), nullptr);
    if (window == nullptr) {
        std::fprintf(stderr, "no window of the class %s\n", Utf8FromWide(windowClass).c_str());
        return 1;
    }
    // After the list has been dropped from here, Wine lets no key from xdotool close the
    // window; the close box's own message does.
    if (action == "close")
        return PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : 1;
    // As Windows ends the session: asked first, then told, after which it may end the
    // process at any moment.
    if (action == "end-session") {
        SendMessageW(window, WM_QUERYENDSESSION, 0, 0);
        SendMessageW(window, WM_ENDSESSION, TRUE, 0);
        return 0;
    }
    if (action == "drop")
        EnumChildWindows(window, DropEditableList, 0);
    EnumChildWindows(window, PrintControl, 0);
    return 0;
}
