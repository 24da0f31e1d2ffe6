// Reading a UUCP lock file: the pid in ASCII (ten columns in the HDB form, maybe followed by
// the program's name) or as four binary bytes (the older form), and whether that process
// still lives.
#include "uucp_lock.h"

#include "path_buffer.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace {

// The pid a lock's content names, or 0 when it names none.
pid_t LockOwner(const char* content, size_t length)
{
    const char* end = content + length;
    const char* digits = std::find_if(content, end, [](char c) { return c != ' '; });
    int32_t pid = 0;
    const auto parsed = std::from_chars(digits, end, pid);
    // Some programs write their name and user after the pid.
    if (parsed.ec == std::errc() &&
        (parsed.ptr == end || std::isspace(static_cast<unsigned char>(*parsed.ptr)))) {
        return pid > 0 ? pid : 0;
    }
    if (length == sizeof pid) {
        std::memcpy(&pid, content, sizeof pid);
        return pid > 0 ? pid : 0;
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
    const pid_t owner = length > 0 ? LockOwner(content, static_cast<size_t>(length)) : 0;
    return owner == 0 || kill(owner, 0) == 0 || errno != ESRCH;
}
