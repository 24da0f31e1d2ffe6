// Reading a UUCP lock file: the pid in ten ASCII columns (HDB) or as four binary bytes (the
// older form), and whether that process still lives.
#include "uucp_lock.h"

#include "path_buffer.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

// The pid a lock's content names, or 0 when it names none.
pid_t LockOwner(const char* content, ssize_t length)
{
    long pid = 0;
    ssize_t i = 0;
    while (i < length && content[i] == ' ')
        ++i;
    const ssize_t firstDigit = i;
    while (i < length && content[i] >= '0' && content[i] <= '9' && pid <= INT32_MAX)
        pid = pid * 10 + (content[i++] - '0');
    const bool ascii = i > firstDigit && (i == length || content[i] == '\n') && pid <= INT32_MAX;
    if (ascii)
        return static_cast<pid_t>(pid);
    if (length == sizeof(int32_t)) {
        int32_t binary;
        std::memcpy(&binary, content, sizeof binary);
        return binary > 0 ? binary : 0;
    }
    return 0;
}

}  // namespace

bool DeviceIsLocked(std::string_view lockDirectory, std::string_view deviceBaseName)
{
    PathBuffer lockPath;
    if (!lockPath.Append(lockDirectory).Append("/LCK..").Append(deviceBaseName).Fits())
        return true;  // a lock that cannot even be named cannot be ruled out
    const int fd = open(lockPath.CString(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd == -1)
        return errno != ENOENT && errno != ENOTDIR;  // unreadable is not the same as absent
    char content[32];
    const ssize_t length = read(fd, content, sizeof content);
    close(fd);
    const pid_t owner = length > 0 ? LockOwner(content, length) : 0;
    return owner == 0 || kill(owner, 0) == 0 || errno != ESRCH;
}
