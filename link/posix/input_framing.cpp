// Parity and framing checked on input while the line's settings are being guessed. With 8N1
// on one side and 8E1 on the other, a parity bit is read as a stop bit and many bytes pass
// unharmed; dropping every byte that fails the check keeps a sensor from seeming to answer
// at a parity it does not use. The poll and the parameter change keep bytes as they come,
// so Configure turns the check off again.
#include "serial_port.h"

#include <termios.h>

namespace {

// IGNBRK as well: at a wrong speed a long run of zero bits arrives as a break, which would
// otherwise be read as a zero byte.
constexpr tcflag_t InputChecks = INPCK | IGNPAR | IGNBRK;

}  // namespace

bool SerialPort::CheckInputFraming(bool on)
{
    termios settings{};
    if (tcgetattr(handle, &settings) != 0)
        return false;
    if (on)
        settings.c_iflag |= InputChecks;
    else
        settings.c_iflag &= ~InputChecks;
    // tcsetattr() reports success when any part took; the read-back decides.
    tcsetattr(handle, TCSANOW, &settings);
    termios held{};
    return tcgetattr(handle, &held) == 0 &&
        (held.c_iflag & InputChecks) == (settings.c_iflag & InputChecks);
}
