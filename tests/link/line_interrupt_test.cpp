// The interrupt against the waits it must end: its own pauses, and the port's reads and
// writes on a pseudo-terminal whose far end stays silent or stops reading.
#include "line_interrupt.h"
#include "modbus_master.h"
#include "serial_port.h"
#include "pty_pair.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using std::chrono::milliseconds;

// Raises the interrupt from another thread after a delay, as the window's thread does while
// the line's thread waits; joined before the interrupt goes away. A wait is timed from its
// start, taken before the thread's: a busy machine may begin the wait later than the delay.
class RaiseLater {
public:
    RaiseLater(LineInterrupt& interrupt, milliseconds delay)
        : thread([&interrupt, delay] {
            std::this_thread::sleep_for(delay);
            interrupt.Raise();
        })
    {
    }
    ~RaiseLater() { thread.join(); }

    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

private:
    std::thread thread;
};

class InterruptedPort : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.Ok());
        ASSERT_TRUE(port.Open(pty.SlavePath().c_str()));
        ASSERT_TRUE(port.Configure(9600, 0));  // a one-byte read waits 332 ms
        port.SetInterrupt(&interrupt);
    }
    PtyPair pty;
    LineInterrupt interrupt;
    SerialPort port;
    ModbusRtuMaster master{port, 1024, 1024};
};

}  // namespace

TEST(LineInterrupt, SleepRunsItsTimeUnlessRaisedAndClearRearmsIt)
{
    LineInterrupt interrupt;
    EXPECT_FALSE(interrupt.Raised());
    bool slept = false;
    auto ms = MillisecondsOf([&] { slept = interrupt.Sleep(120); });
    EXPECT_TRUE(slept);
    EXPECT_GE(ms, 119);
    EXPECT_LT(ms, 400);

    {
        RaiseLater raise(interrupt, milliseconds(50));
        slept = interrupt.Sleep(2000);
        ms = MillisecondsSince(raise.start);
    }
    EXPECT_FALSE(slept);
    EXPECT_GE(ms, 45);
    EXPECT_LT(ms, 400) << "a raise must end the sleep, not wait out its time";

    // Raised stays raised, however often it is raised or looked at, until cleared.
    interrupt.Raise();
    EXPECT_TRUE(interrupt.Raised());
    EXPECT_TRUE(interrupt.Raised());
    ms = MillisecondsOf([&] { slept = interrupt.Sleep(2000); });
    EXPECT_FALSE(slept);
    EXPECT_LT(ms, 100);

    interrupt.Clear();
    EXPECT_FALSE(interrupt.Raised());
    EXPECT_TRUE(interrupt.Sleep(20));
}

TEST_F(InterruptedPort, ARaiseEndsAReadWaitingForASilentSlave)
{
    uint8_t byte;
    long long ms;
    {
        RaiseLater raise(interrupt, milliseconds(50));
        EXPECT_FALSE(port.Read(&byte, 1));
        ms = MillisecondsSince(raise.start);
    }
    EXPECT_GE(ms, 45);
    EXPECT_LT(ms, 250) << "the read must not wait out its 332 ms";

    // Still raised: the next read fails without waiting, until the interrupt is cleared.
    ms = MillisecondsOf([&] { EXPECT_FALSE(port.Read(&byte, 1)); });
    EXPECT_LT(ms, 100);
    interrupt.Clear();
    ASSERT_TRUE(pty.WriteToSlave({0x42}));
    ASSERT_TRUE(port.Read(&byte, 1));
    EXPECT_EQ(byte, 0x42);
}

TEST_F(InterruptedPort, WhileRaisedNoFrameStarts)
{
    interrupt.Raise();
    EXPECT_FALSE(master.ReadInputRegisters(1, 100, 6));
    EXPECT_TRUE(pty.ReadFromSlave(1, milliseconds(100)).empty());

    interrupt.Clear();
    EXPECT_FALSE(master.ReadInputRegisters(1, 100, 6));  // nobody answers, but it went out
    EXPECT_EQ(pty.ReadFromSlave(8, milliseconds(300)).size(), 8u);
}

TEST_F(InterruptedPort, AFramePartlyHandedToTheDriverIsFinishedDespiteARaise)
{
    // More than the pseudo-terminal buffers: the write waits for room with most still to go.
    const Bytes frame(1 << 20, 0x55);
    Bytes arrived;
    std::thread farEnd([&] {
        std::this_thread::sleep_for(milliseconds(100));
        interrupt.Raise();
        std::this_thread::sleep_for(milliseconds(100));
        arrived = pty.ReadFromSlave(frame.size() + 1, milliseconds(5000));
    });
    const bool written = port.Write(frame.data(), static_cast<int>(frame.size()));
    farEnd.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(arrived.size(), frame.size());
}
