// Paths go to the wide calls: the tool's texts are UTF-8, which the A functions would read in
// the ANSI code page, so a record named "Prüfung.csv" would be another file or none at all.
// MOVEFILE_WRITE_THROUGH returns only once the rename is on the disk,
// which on POSIX takes a flush of the folder.
#include "record_file.h"

#include "system_message.h"
#include "utf8_text.h"

#include <windows.h>

#include <algorithm>

namespace {

std::string Reason(DWORD error)
{
    return SystemMessage(error, MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT));
}

}  // namespace

FileRead ReadWholeFile(const std::string& path, std::string& text, std::string& error)
{
    text.clear();
    const HANDLE file = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND)
            return FileRead::Missing;
        error = Reason(code);
        return FileRead::Failed;
    }
    char chunk[8192];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, chunk, sizeof chunk, &got, nullptr)) {
            error = Reason(GetLastError());
            CloseHandle(file);
            return FileRead::Failed;
        }
        if (got == 0)
            break;
        text.append(chunk, got);
    }
    CloseHandle(file);
    return FileRead::Read;
}

bool ReplaceFileDurably(const std::string& path, const std::string& text, std::string& error)
{
    const std::string temporary = path + ".tmp" + std::to_string(GetCurrentProcessId());
    const HANDLE file = CreateFileW(WideFromUtf8(temporary).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = Reason(GetLastError());
        return false;
    }
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < text.size()) {
        DWORD wrote = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 1 << 20));
        ok = WriteFile(file, text.data() + done, chunk, &wrote, nullptr) && wrote > 0;
        done += wrote;
    }
    ok = ok && FlushFileBuffers(file);
    DWORD code = ok ? ERROR_SUCCESS : GetLastError();
    CloseHandle(file);
    if (ok && !MoveFileExW(WideFromUtf8(temporary).c_str(), WideFromUtf8(path).c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        code = GetLastError();
        ok = false;
    }
    if (!ok) {
        error = Reason(code);
        DeleteFileW(WideFromUtf8(temporary).c_str());
    }
    return ok;
}
