// SerialPort as a file on POSIX systems: opening and closing the device exclusively.
//
// Exclusivity takes two locks because neither suffices alone: TIOCEXCL makes the kernel
// refuse other opens of the terminal, but root bypasses it; a non-blocking flock() also
// stops root and a second SerialPort in this same process. Other programs do not flock(), so
// before taking the port Open also refuses one whose TIOCEXCL another holder has set, which
// root would otherwise pass, and one a serial program has announced with a lock file (see
// uucp_lock.h). TIOCEXCL outlives our descriptor when someone else keeps the terminal open
// (the virtual sensor holds its own pseudo-terminal slave), so Close clears it again; it is
// always ours to clear, since Open never takes a port on which it was set.
#include "serial_port.h"
#include "port_state.h"
#include "rts_direction.h"
#include "terminal_device.h"

#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Whether the driver tells the transmitter's state (TIOCSERGETLSR). UARTs and FTDI adapters
// do; the drivers of most USB adapters (cp210x, pl2303, ch341, cdc-acm) and pseudo-terminals
// refuse it, and a driver's answer does not change while the port is open, so the writes ask
// only where it answered here.
bool ReportsLineStatus(int fd)
{
    unsigned lineStatus = 0;
    return ioctl(fd, TIOCSERGETLSR, &lineStatus) == 0;
}

// An adapter whose driver refuses it cannot say whether it still holds bytes. A
// pseudo-terminal refuses it too, but its bytes are with the far end once write() took them.
bool HidesShiftRegister(int fd, bool reportsLineStatus)
{
    struct stat info { };
    return !reportsLineStatus && fstat(fd, &info) == 0 && !IsPseudoTerminalSlave(info.st_rdev);
}

}  // namespace

bool SerialPort::Open(const char* path)
{
    // What an adapter showed of itself holds for the next open of the same port: the cycle
    // opens it afresh every tick, and would otherwise wait out the same bound on every poll.
    char previousName[sizeof portName];
    std::memcpy(previousName, portName, sizeof portName);
    if (!ClaimPortName(path))
        return false;

    PortState& state = Platform();
    const int fd = OpenTerminalDevice(path, state.lockDirectory,
                                      state.consoleAllowed ? "" : state.consoleList.c_str(),
                                      openError);
    if (fd == -1)
        return false;
    int othersExclusive = 0;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        openError = errno == EWOULDBLOCK ? EBUSY : errno;
    } else if (ioctl(fd, TIOCGEXCL, &othersExclusive) != 0) {
        openError = errno;
    } else if (othersExclusive != 0) {
        openError = EBUSY;
    } else if (ioctl(fd, TIOCEXCL) != 0) {
        openError = errno;
    }
    if (openError != 0) {
        close(fd);  // the other holder's TIOCEXCL is left alone
        return false;
    }
    // A port opened afresh hears only what comes from now on. A pseudo-terminal, and an
    // adapter that buffers, keeps what arrived while nobody had it open, such as the late
    // answer to a probe that a closed search cut short; the next poll would take it for the
    // answer to its own first request, and every read after it for the one before.
    tcflush(fd, TCIFLUSH);
    handle = fd;
    state.reportsLineStatus = ReportsLineStatus(fd);
    state.waitsForWireTime = HidesShiftRegister(fd, state.reportsLineStatus);
    if (std::strcmp(previousName, portName) != 0)
        state.sentUnreported = false;
    state.direction = TakeDirection(fd, DirectionChosen(), state);
    directionInUse = state.direction;
    return true;
}

void SerialPort::Close()
{
    if (handle == -1)
        return;
    // Both claims go before close(): once the descriptor is gone nobody can clear TIOCEXCL.
    // So does the RS-485 mode: another program, or the adapter's own direction chosen next,
    // should find the driver as it was.
    ReleaseDirection(handle, Platform());
    ioctl(handle, TIOCNXCL);
    flock(handle, LOCK_UN);
    close(handle);
    handle = -1;
    Platform().arrivedStart = Platform().arrivedEnd = 0;
}

void SerialPort::AllowConsole(bool allowed)
{
    Platform().consoleAllowed = allowed;
}
