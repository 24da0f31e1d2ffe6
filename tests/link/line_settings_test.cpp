// The read-back check that decides Configure's result, on termios records: what a real port
// holds after tcsetattr() can differ from what was asked in ways a pseudo-terminal never
// shows, such as a driver that cannot do the parity or the speed.
#include "line_settings.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A terminal as a fresh open leaves it: line editing, echo, output processing, 38400 baud.
termios FreshTerminal()
{
    termios t{};
    t.c_iflag = ICRNL | IXON;
    t.c_oflag = OPOST | ONLCR;
    t.c_cflag = CS8 | CREAD | HUPCL;
    t.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | IEXTEN;
    t.c_cc[VMIN] = 1;
    cfsetispeed(&t, B38400);
    cfsetospeed(&t, B38400);
    return t;
}

}  // namespace

TEST(DeviceHolds, FailsWhenTheDeviceKeptLessThanAskedAndOnlyAPortWithParityIsHeldToIt)
{
    termios wanted = FreshTerminal();
    ASSERT_TRUE(MakeLineSettings(wanted, B9600, 2));
    const struct {
        const char* what;
        std::function<void(termios&)> change;
        bool holdsOnAPort, holdsOnAPseudoTerminal;
    } cases[] = {
        {"everything as asked", [](termios&) {}, true, true},
        {"parity dropped", [](termios& t) { t.c_cflag &= ~PARENB; }, false, true},
        {"odd parity instead of even", [](termios& t) { t.c_cflag |= PARODD; }, false, true},
        {"the old speed kept", [](termios& t) { cfsetspeed(&t, B38400); }, false, false},
        {"the old input speed kept", [](termios& t) { cfsetispeed(&t, B38400); }, false, false},
        {"hardware flow control left on", [](termios& t) { t.c_cflag |= CRTSCTS; }, false, false},
        {"seven data bits", [](termios& t) { t.c_cflag = (t.c_cflag & ~CSIZE) | CS7; }, false,
         false},
        {"line editing left on", [](termios& t) { t.c_lflag |= ICANON; }, false, false},
        {"reads that wait for a byte", [](termios& t) { t.c_cc[VMIN] = 1; }, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        termios held = wanted;
        c.change(held);
        EXPECT_EQ(DeviceHolds(wanted, held, true), c.holdsOnAPort);
        EXPECT_EQ(DeviceHolds(wanted, held, false), c.holdsOnAPseudoTerminal);
    }
}
