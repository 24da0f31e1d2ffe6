// GetSaveFileNameW without OFN_OVERWRITEPROMPT; the dialog writes the choice over the path
// it was opened at.
#include "record_file_dialog.h"

#include "system_text.h"

#include <commdlg.h>

#include <algorithm>

std::string ChooseRecordFileIn(HWND owner, const std::string& path, const char* caption,
                               const char* filesText, const char* allFilesText)
{
    // Room for the longest path the system takes; the dialog writes the choice over path.
    std::wstring file = Wide(path);
    file.resize(std::max<std::size_t>(file.size(), 32767) + 1, L'\0');
    const std::wstring filter = Wide(filesText) + L" (*.csv)" + L'\0' + L"*.csv" +
        L'\0' + Wide(allFilesText) + L" (*.*)" + L'\0' + L"*.*" + L'\0';
    const std::wstring title = Wide(caption);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrTitle = title.c_str();
    dialog.lpstrDefExt = L"csv";
    // No OFN_OVERWRITEPROMPT: an existing record is continued, not replaced. The process's
    // current folder stays where it was.
    dialog.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (GetSaveFileNameW(&dialog))
        return Narrow(file.c_str());
    // A name the dialog cannot start from (a character no file name takes) is not offered.
    if (CommDlgExtendedError() != FNERR_INVALIDFILENAME)
        return {};
    std::fill(file.begin(), file.end(), L'\0');
    return GetSaveFileNameW(&dialog) ? Narrow(file.c_str()) : std::string();
}
