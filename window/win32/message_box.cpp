// TaskDialogIndirect lives only in version 6 of the common controls, which the manifest
// asks for; it is looked up rather than imported so the exe still starts where it is absent.
#include "message_box.h"

#include "main_layout.h"
#include "main_window_model.h"
#include "system_text.h"

#include <commctrl.h>

namespace {

using TaskDialogIndirectFunction = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

// Looks up TaskDialogIndirect only in a comctl32 already loaded in the process, since
// GetModuleHandleW loads nothing; a missing module or a missing export yields null, and the caller
// then uses the plain box.
TaskDialogIndirectFunction TaskDialogs()
{
    const HMODULE controls = GetModuleHandleW(L"comctl32.dll");
    return controls ? reinterpret_cast<TaskDialogIndirectFunction>(
                          reinterpret_cast<void*>(GetProcAddress(controls, "TaskDialogIndirect")))
                    : nullptr;
}

}  // namespace

void ShowModalMessage(HWND parent, const std::string& text, const std::string& caption,
                      MessageIcon icon, const std::string& details)
{
    // The wide strings live for the whole function, so the pointers stored in config stay valid
    // while the task dialog runs.
    const std::wstring body = Wide(text);
    const std::wstring title = Wide(caption);
    const std::wstring more = Wide(details);
    if (const TaskDialogIndirectFunction taskDialog = TaskDialogs()) {
        TASKDIALOGCONFIG config{};
        config.cbSize = sizeof config;
        config.hwndParent = parent;
        config.dwFlags = TDF_POSITION_RELATIVE_TO_WINDOW;
        config.dwCommonButtons = TDCBF_OK_BUTTON;
        config.pszWindowTitle = title.c_str();
        config.pszMainIcon = icon == MessageIcon::Error ? TD_ERROR_ICON : TD_INFORMATION_ICON;
        config.pszContent = body.c_str();
        // With no details the expanded information stays null, and the dialog shows no expander.
        if (!more.empty())
            config.pszExpandedInformation = more.c_str();
        // Only success ends here; a task dialog that fails falls through to MessageBoxW, so the
        // message is still shown.
        if (SUCCEEDED(taskDialog(&config, nullptr, nullptr, nullptr)))
            return;
    }
    // The plain box has no expander, so the details follow after a blank line, e.g. "Cannot open
    // COM3" then "Access is denied." below it.
    const std::wstring shown = more.empty() ? body : body + L"\n\n" + more;
    MessageBoxW(parent, shown.c_str(), title.c_str(),
                MB_OK | (icon == MessageIcon::Error ? MB_ICONERROR : MB_ICONINFORMATION));
}

void ShowExceptionBox(HWND parent, std::exception_ptr exception)
{
    // Goes through the string overload, so both forms share the caption, the icon and the OK
    // button.
    ShowExceptionBox(parent, ExceptionText(exception));
}

void ShowExceptionBox(HWND parent, const std::string& what)
{
    MessageBoxW(parent, Wide(what).c_str(), Wide(MainCaption).c_str(), MB_OK | MB_ICONERROR);
}
