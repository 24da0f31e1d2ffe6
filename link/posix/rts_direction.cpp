// Asking the kernel first and timing RTS only where it cannot: the driver switches RTS within
// a bit's time of the last stop bit, where a program's wake-up may be a millisecond late.
#include "rts_direction.h"

#include "port_state.h"

#include <sys/ioctl.h>

bool KernelSendsWithRts(const serial_rs485& held)
{
    return (held.flags & SER_RS485_ENABLED) != 0 && (held.flags & SER_RS485_RTS_ON_SEND) != 0 &&
        (held.flags & SER_RS485_RTS_AFTER_SEND) == 0;
}

bool SetRts(int fd, bool up)
{
    const int rts = TIOCM_RTS;
    return ioctl(fd, up ? TIOCMBIS : TIOCMBIC, &rts) == 0;
}

DirectionWay TakeDirection(int fd, LineDirection chosen, PortState& state)
{
    state.rs485Changed = false;
    if (chosen == LineDirection::Adapter)
        return DirectionWay::Adapter;
    // A driver without RS-485 mode refuses both ioctls (ENOTTY: most USB drivers, the plain
    // 16550, a pseudo-terminal); one that has it may still change what it was given.
    serial_rs485 before{};
    if (ioctl(fd, TIOCGRS485, &before) == 0) {
        serial_rs485 wanted{};
        wanted.flags = SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND;
        serial_rs485 held{};
        if (ioctl(fd, TIOCSRS485, &wanted) == 0) {
            state.rs485Before = before;
            state.rs485Changed = true;
            if (ioctl(fd, TIOCGRS485, &held) == 0 && KernelSendsWithRts(held))
                return DirectionWay::DriverRts;
            // Half a mode (RTS the wrong way round) would hold the line while the sensor
            // answers: undone here, and the port times RTS itself.
            ReleaseDirection(fd, state);
        }
    }
    return SetRts(fd, false) ? DirectionWay::TimedRts : DirectionWay::RtsMissing;
}

void ReleaseDirection(int fd, PortState& state)
{
    if (!state.rs485Changed)
        return;
    ioctl(fd, TIOCSRS485, &state.rs485Before);
    state.rs485Changed = false;
}
