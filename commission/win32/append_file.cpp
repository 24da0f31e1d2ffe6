// The file is opened through the wide call, as every path of the tool is UTF-8, and shared
// for reading only: a viewer may look at the record while it grows, and nothing else may
// write to it. The size is kept here, so a failed write is cut back to the end of the last
// whole row even when the system kept part of it.
#include "append_file.h"

#include "system_message.h"
#include "utf8_text.h"

#include <windows.h>

#include <algorithm>

namespace {

std::string Reason(DWORD error)
{
    return SystemMessage(error, MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT));
}

HANDLE Handle(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

bool CutAt(HANDLE file, std::uint64_t size)
{
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(size);
    return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && SetEndOfFile(file);
}

}  // namespace

bool AppendFile::Open(const std::string& path, std::uint64_t keep, std::string& error)
{
    Close();
    const HANDLE file = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = Reason(GetLastError());
        return false;
    }
    if (!CutAt(file, keep) || !FlushFileBuffers(file)) {
        error = Reason(GetLastError());
        CloseHandle(file);
        return false;
    }
    handle = reinterpret_cast<std::intptr_t>(file);
    size = keep;
    return true;
}

bool AppendFile::Append(const std::string& text, std::string& error)
{
    const HANDLE file = Handle(handle);
    bool ok = CutAt(file, size);
    std::size_t done = 0;
    while (ok && done < text.size()) {
        DWORD wrote = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 1 << 20));
        ok = WriteFile(file, text.data() + done, chunk, &wrote, nullptr);
        if (ok && wrote == 0) {
            SetLastError(ERROR_DISK_FULL);  // a write of nothing makes no progress
            ok = false;
        }
        done += wrote;
    }
    ok = ok && FlushFileBuffers(file);
    if (!ok) {
        error = Reason(GetLastError());
        // The row is gone either way; what matters is that the file ends with a whole one.
        if (CutAt(file, size))
            FlushFileBuffers(file);
        return false;
    }
    size += text.size();
    return true;
}

void AppendFile::Close()
{
    if (handle != -1)
        CloseHandle(Handle(handle));
    handle = -1;
}
