// The check that a path is a terminal before any driver sees an open() of it. The path is
// resolved once with O_PATH, which runs no driver code; the inode behind that descriptor is
// checked and then reopened through /proc/self/fd, so the node cannot be swapped between the
// check and the open.
#include "terminal_device.h"

#include "path_buffer.h"
#include "serial_port.h"
#include "system_console.h"
#include "tty_sysfs.h"
#include "uucp_lock.h"

#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string_view>

namespace {

// The last part of a path, where lock files and sysfs links keep the name that counts.
std::string_view BaseName(std::string_view path)
{
    return path.substr(path.rfind('/') + 1);
}

// Lock files name a device by the base name of its node (LCK..ttyUSB0); a program given a
// link such as /dev/modem may have used the link's name instead.
int LockError(const PathBuffer& located, const char* path, std::string_view lockDirectory)
{
    char device[PATH_MAX];
    const ssize_t length = readlink(located.CString(), device, sizeof device);
    if (length < 0)
        return errno;
    const std::string_view deviceName = BaseName({device, static_cast<size_t>(length)});
    const std::string_view givenName = BaseName(path);
    const bool locked = DeviceIsLocked(lockDirectory, deviceName) ||
        (!givenName.empty() && givenName != deviceName && DeviceIsLocked(lockDirectory, givenName));
    return locked ? EBUSY : 0;
}

// Only a serial port that passed the check above is looked up, so the virtual consoles the
// kernel may also name keep their refusal as no serial port.
int ConsoleError(const PathBuffer& located, const char* consoleList)
{
    return consoleList[0] != '\0' && IsSystemConsole(located.CString(), consoleList)
        ? SerialPort::SystemConsoleError
        : 0;
}

}  // namespace

bool IsPseudoTerminalSlave(dev_t device)
{
    return major(device) >= 136 && major(device) <= 143;
}

int CheckTerminalDevice(const struct stat& info, const char* sysRoot)
{
    if (!S_ISCHR(info.st_mode))
        return ENOTTY;
    if (IsPseudoTerminalSlave(info.st_rdev))
        return 0;
    const unsigned deviceMajor = major(info.st_rdev);
    const unsigned deviceMinor = minor(info.st_rdev);
    // /dev/tty, /dev/console, /dev/ptmx and the virtual consoles are ttys too, but opening
    // them would reach the technician's own terminal or create a new pseudo-terminal.
    if (deviceMajor == 5 || (deviceMajor == 4 && deviceMinor < 64))
        return ENOTTY;
    PathBuffer sysfsDir;
    sysfsDir.Append(sysRoot)
        .Append("/dev/char/")
        .AppendNumber(deviceMajor)
        .Append(":")
        .AppendNumber(deviceMinor);
    PathBuffer subsystemLink;
    subsystemLink.Append(sysfsDir.View()).Append("/subsystem");
    char subsystem[PATH_MAX];
    const ssize_t length =
        subsystemLink.Fits() ? readlink(subsystemLink.CString(), subsystem, sizeof subsystem) : -1;
    if (length < 0 || BaseName({subsystem, static_cast<size_t>(length)}) != "tty")
        return ENOTTY;
    return HasSerialHardware(sysfsDir.CString()) ? 0 : ENOTTY;
}

int OpenTerminalDevice(const char* path, std::string_view lockDirectory, const char* consoleList,
                       int& error)
{
    const int located = open(path, O_PATH | O_CLOEXEC);
    if (located == -1) {
        error = errno;
        return -1;
    }
    PathBuffer reopen;
    reopen.Append("/proc/self/fd/").AppendNumber(static_cast<unsigned>(located));
    struct stat info;
    int fd = -1;
    if (fstat(located, &info) != 0) {
        error = errno;
    } else if ((error = CheckTerminalDevice(info)) == 0 &&
               (error = ConsoleError(reopen, consoleList)) == 0 &&
               (error = LockError(reopen, path, lockDirectory)) == 0) {
        // Non-blocking so that a modem line without carrier cannot hold the open.
        fd = open(reopen.CString(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd == -1)
            error = errno;
    }
    close(located);
    return fd;
}
