// Start-up on Windows: the common controls, the one window, the message loop with the
// dialog keys (Tab between controls, Escape to the dialogs and the monitor); 0 in every case.
#include "main_window.h"
#include "message_box.h"

#include "system_text.h"

#include <commctrl.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace {

// The program's arguments after its name, in UTF-8, split as the C runtime splits them.
std::vector<std::string> Arguments()
{
    int count = 0;
    LPWSTR* split = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; split && i < count; ++i)
        arguments.push_back(Narrow(split[i]));
    LocalFree(split);
    return arguments;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int showCommand)
{
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS |
                                                     ICC_PROGRESS_CLASS | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&classes);
    try {
        MainWindow window(Arguments());
        window.Show(showCommand);
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            // The keys go to the window they were typed in: the main window, the Find dialog
            // or the monitor.
            const HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
            if (root && IsDialogMessageW(root, &message))
                continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    } catch (...) {
        ShowExceptionBox(nullptr, std::current_exception());
    }
    return 0;
}
