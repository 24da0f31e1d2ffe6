// Opening and closing the port: the 19-character path limit, exclusivity against another
// process and another object, ports other programs hold by TIOCEXCL or a UUCP lock file
// (refused even for root, whom the kernel lets through), and the exclusive flag cleared
// again on close, and nothing left over from before an open.
#include "modbus_master.h"
#include "serial_port.h"
#include "port_state.h"
#include "pty_pair.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A directory in /tmp whose name makes paths of exact lengths possible.
class ShortTempDir {
public:
    ShortTempDir()
    {
        char pattern[] = "/tmp/tpXXXXXX";
        if (mkdtemp(pattern))
            path = pattern;
    }
    ~ShortTempDir()
    {
        if (!path.empty())
            std::filesystem::remove_all(path);
    }
    std::string path;
};

bool ExclusiveFlag(int fd)
{
    int flag = -1;
    return ioctl(fd, TIOCGEXCL, &flag) == 0 && flag != 0;
}

// A process id that no process has any more.
pid_t DeadPid()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

// The pid as serial terminal programs write it into a lock file: ten columns, and after it
// a newline or, from some programs, their name and user.
std::string AsciiPid(pid_t pid, const char* after = "\n")
{
    char text[64];
    std::snprintf(text, sizeof text, "%10d%s", static_cast<int>(pid), after);
    return text;
}

// The old binary form: the pid's four bytes as they lie in memory.
std::string BinaryPid(pid_t pid)
{
    const int32_t value = pid;
    return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

}  // namespace

TEST(PortOpen, PathsUpToNineteenCharactersOpenLongerOnesAreCutAndRefused)
{
    PtyPair pty;
    ShortTempDir dir;
    ASSERT_TRUE(pty.Ok());
    ASSERT_LT(dir.path.size(), 18u);
    const struct {
        size_t pathLength;
        bool opens;
    } cases[] = {{19, true}, {20, false}, {40, false}};
    for (const auto& c : cases) {
        // A link to the slave, so a refusal can only come from the length.
        const std::string path =
            dir.path + "/" + std::string(c.pathLength - dir.path.size() - 1, 'p');
        std::filesystem::create_symlink(pty.SlavePath(), path);
        SerialPort port;
        EXPECT_EQ(port.Open(path.c_str()), c.opens) << path;
        EXPECT_EQ(port.PortName(), path.substr(0, 19));
        EXPECT_EQ(port.OpenError(), c.opens ? 0 : ENAMETOOLONG);
        EXPECT_EQ(port.IsOpen(), c.opens);
        port.Close();
    }
}

TEST(PortOpen, AMissingDeviceFails)
{
    SerialPort port;
    EXPECT_FALSE(port.Open("/dev/ttyUSB99"));
    EXPECT_EQ(port.OpenError(), ENOENT);
    EXPECT_FALSE(port.IsOpen());
}

TEST(PortOpen, APortHeldByAnotherObjectOrProcessIsBusyEvenForRoot)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    const char* path = pty.SlavePath().c_str();

    SerialPort holder;
    ASSERT_TRUE(holder.Open(path));
    SerialPort second;
    EXPECT_FALSE(second.Open(path));
    EXPECT_EQ(second.OpenError(), EBUSY);
    EXPECT_TRUE(ExclusiveFlag(pty.Slave())) << "the refused open must leave the holder's claim";
    holder.Close();

    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        SerialPort held;
        const char opened = held.Open(path) ? 'y' : 'n';
        (void)!write(ready[1], &opened, 1);
        char done;
        (void)!read(release[0], &done, 1);
        held.Close();
        _exit(0);
    }
    char opened = 0;
    ASSERT_EQ(read(ready[0], &opened, 1), 1);
    EXPECT_EQ(opened, 'y');
    SerialPort parent;
    EXPECT_FALSE(parent.Open(path));
    EXPECT_EQ(parent.OpenError(), EBUSY);
    (void)!write(release[1], "x", 1);
    int status = 0;
    waitpid(child, &status, 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        close(fd);

    EXPECT_TRUE(parent.Open(path)) << "the claim must end with the holder";
}

// As root the kernel lets this open through; only the check of the flag refuses it. The
// refused port must not be closed over the holder's claim either.
TEST(PortOpen, APortAnotherProgramMadeExclusiveIsRefusedAndKeepsItsClaim)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    ASSERT_EQ(ioctl(pty.Slave(), TIOCEXCL), 0);  // as a terminal program does
    SerialPort port;
    EXPECT_FALSE(port.Open(pty.SlavePath().c_str()));
    EXPECT_EQ(port.OpenError(), EBUSY);
    EXPECT_FALSE(port.IsOpen());
    port.Close();
    EXPECT_TRUE(ExclusiveFlag(pty.Slave()));

    ASSERT_EQ(ioctl(pty.Slave(), TIOCNXCL), 0);
    EXPECT_TRUE(port.Open(pty.SlavePath().c_str())) << "the refusal must end with the claim";
}

TEST(PortOpen, APortALiveProcessHasLockedIsRefused)
{
    PtyPair pty;
    ShortTempDir locks, links;
    ASSERT_TRUE(pty.Ok());
    ASSERT_FALSE(locks.path.empty() || links.path.empty());
    // Opened by a name of its own, so a lock under either that name or the device's counts.
    const std::string link = links.path + "/modem";
    std::filesystem::create_symlink(pty.SlavePath(), link);
    const std::string deviceLock =
        "LCK.." + std::filesystem::path(pty.SlavePath()).filename().string();
    const pid_t live = getppid();
    const struct {
        const char* what;
        std::string lockName;  // empty for no lock file
        std::string content;
        bool opens;
    } cases[] = {
        {"no lock file", "", "", true},
        {"the device's name, a live pid", deviceLock, AsciiPid(live), false},
        {"the name opened, a live pid", "LCK..modem", AsciiPid(live), false},
        {"a live pid in binary", deviceLock, BinaryPid(live), false},
        {"a stale lock of a dead pid", deviceLock, AsciiPid(DeadPid()), true},
        {"a stale binary lock", deviceLock, BinaryPid(DeadPid()), true},
        {"a live pid and the program's name", deviceLock, AsciiPid(live, " term root\n"), false},
        {"a dead pid and the program's name", deviceLock, AsciiPid(DeadPid(), " term root\n"),
         true},
        {"an empty lock, its pid not written yet", deviceLock, "", false},
        {"a lock without a pid", deviceLock, "garbage\n", false},
        {"another device's lock", "LCK..ttyS9", AsciiPid(live), true},
    };
    for (const auto& c : cases) {
        const std::string lockPath = locks.path + "/" + c.lockName;
        if (!c.lockName.empty())
            std::ofstream(lockPath, std::ios::binary) << c.content;
        SerialPort port;
        port.Platform().lockDirectory = locks.path;
        EXPECT_EQ(port.Open(link.c_str()), c.opens) << c.what;
        EXPECT_EQ(port.OpenError(), c.opens ? 0 : EBUSY) << c.what;
        port.Close();
        if (!c.lockName.empty()) {
            EXPECT_TRUE(std::filesystem::remove(lockPath)) << c.what;
        }
    }
    // Locks are only read: the tool leaves none of its own, nor removes stale ones.
    EXPECT_TRUE(std::filesystem::is_empty(locks.path));
}

TEST(PortOpen, CloseClearsTheExclusiveFlagOfATerminalThatStaysOpenElsewhere)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    SerialPort port;
    ASSERT_TRUE(port.Open(pty.SlavePath().c_str()));
    EXPECT_TRUE(ExclusiveFlag(pty.Slave()));
    port.Close();
    EXPECT_FALSE(ExclusiveFlag(pty.Slave()));
    EXPECT_FALSE(port.IsOpen());
    port.Close();  // harmless when already closed
    EXPECT_TRUE(port.Open(pty.SlavePath().c_str()));
}

TEST(PortOpen, OpeningAnOpenPortIsRefusedAndKeepsTheHandle)
{
    PtyPair pty, other;
    ASSERT_TRUE(pty.Ok() && other.Ok());
    SerialPort port;
    ASSERT_TRUE(port.Open(pty.SlavePath().c_str()));
    EXPECT_FALSE(port.Open(other.SlavePath().c_str()));
    EXPECT_EQ(port.OpenError(), EBUSY);
    EXPECT_TRUE(port.IsOpen());
    EXPECT_EQ(port.PortName(), pty.SlavePath());
}

// The late answer to a request whose wait was cut short reaches the line after the port
// has closed; the next opener must not take it for the answer to its own request.
TEST(PortOpen, WhatArrivedWhileThePortWasClosedIsNotRead)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    SerialPort port;
    ASSERT_TRUE(port.Open(pty.SlavePath().c_str()));
    port.Close();
    ASSERT_TRUE(pty.WriteToSlave({0xF7, 0x04, 0x04}));
    ASSERT_TRUE(port.Open(pty.SlavePath().c_str()));
    ASSERT_TRUE(port.Configure(9600, 2));
    ASSERT_TRUE(pty.WriteToSlave({0x99}));
    uint8_t first = 0;
    ASSERT_TRUE(port.Read(&first, 1));
    EXPECT_EQ(0x99, first);
}

TEST(PortOpen, WriteOnAClosedPortFails)
{
    SerialPort port;
    const uint8_t byte = 0x55;
    EXPECT_FALSE(port.Write(&byte, 1));
}

TEST(PortOpen, NoOpenOrCloseLeavesADescriptorBehind)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    auto openDescriptors = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
    };
    SerialPort holder;
    const auto before = openDescriptors();
    for (int round = 0; round < 20; ++round) {
        SerialPort port;
        ASSERT_TRUE(port.Open(pty.SlavePath().c_str()));
        EXPECT_TRUE(port.Configure(9600, 2));
        port.Close();
        EXPECT_FALSE(port.Open("/dev/null"));      // refused after the check
        EXPECT_FALSE(port.Open("/dev/ttyUSB99"));  // missing
        EXPECT_FALSE(port.Open("/tmp/far/too/long/a/path"));
        ASSERT_TRUE(holder.Open(pty.SlavePath().c_str()));
        EXPECT_FALSE(port.Open(pty.SlavePath().c_str()));  // busy after the open
        holder.Close();
    }
    EXPECT_EQ(openDescriptors(), before);
}
