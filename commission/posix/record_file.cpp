// The temporary file takes the record's mode, so replacing the record keeps who may read it.
#include "record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// The text of errno, read straight after the failing call so it still names that call's error.
std::string Reason()
{
    return std::strerror(errno);
}

// Retries a write cut short by a signal; a write of nothing counts as failure, so the loop cannot
// spin.
bool WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The folder to flush after the rename, e.g. "rec.csv" gives ".", "/rec.csv" gives "/", "a/b.csv"
// gives "a".
std::string Folder(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

FileRead ReadWholeFile(const std::string& path, std::string& text, std::string& error)
{
    text.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd == -1) {
        // Only a file that does not exist is Missing, so a new record can start; any other error
        // is Failed with its reason.
        if (errno == ENOENT)
            return FileRead::Missing;
        error = Reason();
        return FileRead::Failed;
    }
    char chunk[8192];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = Reason();
            close(fd);
            return FileRead::Failed;
        }
        if (n == 0)
            break;
        text.append(chunk, static_cast<std::size_t>(n));
    }
    close(fd);
    return FileRead::Read;
}

bool ReplaceFileDurably(const std::string& path, const std::string& text, std::string& error)
{
    // Beside the record, so the rename stays on one file system; the process id keeps two programs
    // from sharing a temporary.
    const std::string temporary = path + ".tmp" + std::to_string(getpid());
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd == -1) {
        error = Reason();
        return false;
    }
    struct stat old { };
    // With no record yet, stat fails and the new file keeps its default mode; the fsync puts the
    // contents on disk before the name points at them.
    bool ok = (stat(path.c_str(), &old) != 0 || fchmod(fd, old.st_mode & 07777) == 0) &&
        WriteAll(fd, text) && fsync(fd) == 0;
    if (!ok)
        error = Reason();
    // A close error is reported only when nothing failed before, so the first reason is the one
    // kept.
    if (close(fd) != 0 && ok) {
        error = Reason();
        ok = false;
    }
    if (ok && rename(temporary.c_str(), path.c_str()) != 0) {
        error = Reason();
        ok = false;
    }
    // On any failure the temporary goes and the old record stays as it was.
    if (!ok) {
        unlink(temporary.c_str());
        return false;
    }
    // The rename is an entry in the folder: without this it may be lost with the power.
    const int folder = open(Folder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder == -1) {
        error = Reason();
        return false;
    }
    // Some file systems keep no folder to flush and say so with EINVAL.
    ok = fsync(folder) == 0 || errno == EINVAL;
    if (!ok)
        error = Reason();
    close(folder);
    return ok;
}
