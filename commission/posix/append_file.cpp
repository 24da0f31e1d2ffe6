// The size is kept here rather than asked of the system, so a failed write is cut back to
// the end of the last whole row even when the system kept part of it.
#include "append_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

std::string Reason()
{
    return std::strerror(errno);
}

}  // namespace

bool AppendFile::Open(const std::string& path, std::uint64_t keep, std::string& error)
{
    Close();
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd == -1) {
        error = Reason();
        return false;
    }
    if (ftruncate(fd, static_cast<off_t>(keep)) != 0 || fsync(fd) != 0) {
        error = Reason();
        close(fd);
        return false;
    }
    handle = fd;
    size = keep;
    return true;
}

bool AppendFile::Append(const std::string& text, std::string& error)
{
    const int fd = static_cast<int>(handle);
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < text.size()) {
        const ssize_t n = pwrite(fd, text.data() + done, text.size() - done,
                                 static_cast<off_t>(size + done));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += static_cast<std::size_t>(n);
        else if (n == 0)
            errno = ENOSPC;  // a write of nothing makes no progress, as on a full disk
    }
    ok = ok && fsync(fd) == 0;
    if (!ok) {
        error = Reason();
        // The row is gone either way; what matters is that the file ends with a whole one.
        if (ftruncate(fd, static_cast<off_t>(size)) == 0)
            fsync(fd);
        return false;
    }
    size += text.size();
    return true;
}

void AppendFile::Close()
{
    if (handle != -1)
        close(static_cast<int>(handle));
    handle = -1;
}
