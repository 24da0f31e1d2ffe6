// The line's direction by RTS on Linux: which kernel RS-485 settings read back count as the
// driver doing it, what a device without RTS (a pseudo-terminal) makes of the choice, that
// the choice holds from the next Open, and that a frame sent with RTS timed by the port
// lasts its time on the wire, so RTS is not dropped under its last bytes.
#include "modbus_master.h"
#include "serial_port.h"
#include "port_state.h"
#include "pty_pair.h"
#include "rts_direction.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

}  // namespace

TEST(RtsDirection, OnlyTheModeAskedForReadBackCountsAsTheDriverDoingIt)
{
    struct Case {
        const char* what;
        uint32_t flags;
        bool driverDoesIt;
    };
    const Case cases[] = {
        {"as asked", SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND, true},
        {"as asked, with a flag the port did not ask for",
         SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND | SER_RS485_RX_DURING_TX, true},
        {"polarity turned round by the kernel", SER_RS485_ENABLED | SER_RS485_RTS_AFTER_SEND,
         false},
        {"both polarities", SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND | SER_RS485_RTS_AFTER_SEND,
         false},
        {"enable dropped by the kernel", SER_RS485_RTS_ON_SEND, false},
        {"nothing held", 0, false},
    };
    for (const Case& c : cases) {
        serial_rs485 held{};
        held.flags = c.flags;
        EXPECT_EQ(KernelSendsWithRts(held), c.driverDoesIt) << c.what;
    }
}

TEST(RtsDirection, APseudoTerminalHasNeitherRs485ModeNorAnRtsLine)
{
    // What the fallback is decided on: if a kernel ever gave a pseudo-terminal either, the
    // port's words for it would be wrong, and this says so first.
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    serial_rs485 mode{};
    mode.flags = SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND;
    errno = 0;
    EXPECT_NE(ioctl(pty.Slave(), TIOCSRS485, &mode), 0);
    EXPECT_EQ(errno, ENOTTY);
    const int rts = TIOCM_RTS;
    errno = 0;
    EXPECT_NE(ioctl(pty.Slave(), TIOCMBIS, &rts), 0);
    EXPECT_EQ(errno, ENOTTY);
    EXPECT_FALSE(SetRts(pty.Slave(), true));
}

TEST(RtsDirection, TheChoiceTakesEffectAtTheNextOpenAndIsToldAsTheDeviceAllowsIt)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    SerialPort port;
    struct Step {
        LineDirection chosen;
        DirectionWay told;
    };
    // Back and forth: each Open decides afresh, and nothing of the last choice stays.
    const Step steps[] = {{LineDirection::Adapter, DirectionWay::Adapter},
                          {LineDirection::Rts, DirectionWay::RtsMissing},
                          {LineDirection::Adapter, DirectionWay::Adapter},
                          {LineDirection::Rts, DirectionWay::RtsMissing}};
    for (const Step& step : steps) {
        port.ChooseDirection(step.chosen);
        ASSERT_TRUE(port.Open(pty.SlavePath().c_str()));
        EXPECT_EQ(port.DirectionInUse(), step.told) << DirectionName(step.chosen);
        // Without RTS the frame still goes out: the technician is told, not stopped.
        const Bytes request = WithCrc({0x01, 0x04, 0x00, 0x64, 0x00, 0x06});
        EXPECT_TRUE(port.Write(request.data(), static_cast<int>(request.size())));
        EXPECT_EQ(pty.ReadFromSlave(request.size(), 500ms), request);
        port.Close();
        EXPECT_EQ(port.DirectionInUse(), step.told) << "still told after Close";
    }
}

TEST(RtsDirection, AFrameWithRtsTimedByThePortLastsItsTimeOnTheWire)
{
    // A pseudo-terminal takes the bytes at once and refuses RTS; the port is told to time RTS
    // all the same, so what remains is the clock that decides when RTS drops.
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    SerialPort port;
    ASSERT_TRUE(port.Open(pty.SlavePath().c_str()));
    ASSERT_TRUE(port.Configure(1200, 2));
    // Long enough that a write which does not wait stands well apart from one that does.
    const Bytes request(40, 0x55);
    // 11 bits a character at 1200 baud.
    const auto wire = std::chrono::microseconds(request.size() * 9167);
    struct Case {
        DirectionWay way;
        bool lastsTheWireTime;
    };
    for (const Case c : {Case{DirectionWay::TimedRts, true}, Case{DirectionWay::Adapter, false}}) {
        port.Platform().direction = c.way;
        const auto start = Clock::now();
        ASSERT_TRUE(port.Write(request.data(), static_cast<int>(request.size())));
        const auto took = Clock::now() - start;
        if (c.lastsTheWireTime) {
            EXPECT_GE(took, wire);
            EXPECT_LT(took, wire + 150ms);
        } else {
            EXPECT_LT(took, wire / 2) << "only RTS timed by the port waits for the wire";
        }
        EXPECT_EQ(pty.ReadFromSlave(request.size(), 500ms), request);
    }
}
