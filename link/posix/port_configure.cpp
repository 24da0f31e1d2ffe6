// The port's line configuration on POSIX systems: the termios settings, and the time-outs
// and character time that follow from the baud rate.
#include "line_settings.h"
#include "serial_port.h"
#include "port_state.h"
#include "terminal_device.h"
#include "wire_time.h"

#include <sys/stat.h>
#include <termios.h>

bool SerialPort::Configure(uint32_t baud, uint8_t parityCode)
{
    // Below 1200 baud the interval formula would divide by zero; such rates are refused.
    speed_t speed{};
    if (baud < 1200 || !SpeedCode(baud, speed))
        return false;
    termios settings{};
    if (tcgetattr(handle, &settings) != 0 || !MakeLineSettings(settings, speed, parityCode))
        return false;

    timeouts = PortTimeouts::ForBaud(baud);
    characterMicroseconds = CharacterMicroseconds(baud, parityCode);
    // Its result is not trusted either way (see line_settings.h); the read-back decides.
    tcsetattr(handle, TCSANOW, &settings);
    termios held{};
    struct stat info { };
    if (tcgetattr(handle, &held) != 0 || fstat(handle, &info) != 0)
        return false;
    if (!DeviceHolds(settings, held, !IsPseudoTerminalSlave(info.st_rdev)))
        return false;
    this->parityCode = parityCode;
    return true;
}
