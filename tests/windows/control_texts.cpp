// Prints what the Win32 window shows, for the window's tests to compare: the text of each of
// its controls, one line each as "class<TAB>text", and after an editable list's line its items
// as "item<TAB>text". In UTF-8, the bytes the tests compare with. Runs as a program of its own
// beside the window, as the controls answer other processes too. With "drop", it first drops
// the editable list down and takes it up again, as a click on its arrow does: under Wine keys
// sent to a dropped list by xdotool are lost, the list stays down and takes the window's
// Escape with it.
#include "utf8_text.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

void Print(const std::wstring& kind, const std::wstring& text)
{
    std::string line = Utf8FromWide(kind) + '\t' + Utf8FromWide(text) + '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
}

std::wstring TextOf(HWND control)
{
    wchar_t text[512] = {};
    SendMessageW(control, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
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

BOOL CALLBACK PrintControl(HWND control, LPARAM)
{
    wchar_t kind[64] = {};
    GetClassNameW(control, kind, 64);
    // A list's own edit field answers for it: its text is printed once, as the list's.
    if (GetAncestor(control, GA_PARENT) != GetAncestor(control, GA_ROOT))
        return TRUE;
    Print(kind, TextOf(control));
    if (std::wstring(kind) != L"ComboBox")
        return TRUE;
    const LRESULT count = SendMessageW(control, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t item[512] = {};
        if (SendMessageW(control, CB_GETLBTEXTLEN, i, 0) < 512)
            SendMessageW(control, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
        Print(L"item", item);
    }
    return TRUE;
}

}  // namespace

int main(int argc, char** argv)
{
    const HWND window = FindWindowW(L"TarnwellMain", nullptr);
    if (window == nullptr) {
        std::fputs("no Tarnwell window\n", stderr);
        return 1;
    }
    // After the list has been dropped from here, Wine lets no key from xdotool close the
    // window; the close box's own message does.
    if (argc > 1 && std::string(argv[1]) == "close")
        return PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : 1;
    if (argc > 1 && std::string(argv[1]) == "drop")
        EnumChildWindows(window, DropEditableList, 0);
    EnumChildWindows(window, PrintControl, 0);
    return 0;
}
