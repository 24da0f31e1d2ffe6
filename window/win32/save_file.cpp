// GetSaveFileNameW rather than the newer item dialog: it is in comdlg32 on every Windows the
// tool starts on, and asks before overwriting.
#include "save_file.h"

#include "system_text.h"

#include <commdlg.h>

#include <cwchar>

// The offered name is copied into a MAX_PATH buffer that the box both shows and overwrites with
// the chosen path, so that buffer is the result.
std::optional<std::wstring> AskSavePath(HWND owner, const char* fileName, const char* caption,
                                        const wchar_t* filter, const wchar_t* extension)
{
    wchar_t path[MAX_PATH] = {};
    // Copying at most MAX_PATH - 1 characters leaves the zeroed last element in place, so the
    // buffer stays terminated even when fileName is longer and gets cut.
    wcsncpy(path, Wide(fileName).c_str(), MAX_PATH - 1);
    const std::wstring title = Wide(caption);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter;
    dialog.lpstrFile = path;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrTitle = title.c_str();
    dialog.lpstrDefExt = extension;
    // OFN_NOCHANGEDIR keeps the box from changing the process's current directory when the
    // technician browses.
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    // A cancel and a failure of the box both return false here, so both give none.
    if (!GetSaveFileNameW(&dialog))
        return std::nullopt;
    return std::wstring(path);
}

bool WriteFileWhole(const std::wstring& path, const std::string& bytes)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    // Counts as whole only when WriteFile succeeded and also reported every byte as written.
    const bool whole =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size();
    // CloseHandle comes first in the expression, so the handle is always closed, and a failed
    // close also makes the save fail.
    return CloseHandle(file) && whole;
}
