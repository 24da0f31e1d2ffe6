// Reads and writes on a pseudo-terminal: every byte value through unaltered, and every wait
// ended by its deadline or by the far end going away, never by luck.
#include "line_interrupt.h"
#include "modbus_master.h"
#include "serial_port.h"
#include "port_state.h"
#include "pty_pair.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <numeric>
#include <optional>
#include <thread>

namespace {

// Sets the write time-out directly, so a stalled write can be shown to end in a test's time.
class ShortWriteTimeoutPort : public SerialPort {
public:
    void LimitWrites(unsigned perByte, unsigned constant)
    {
        timeouts.writeTotalMultiplier = perByte;
        timeouts.writeTotalConstant = constant;
    }
    // Takes over a descriptor that is not a terminal; the port closes it.
    void Adopt(int fd) { handle = fd; }
    // As a USB adapter whose driver cannot report its shift register: the pseudo-terminal's
    // bytes are gone at once, as such a driver's queue runs dry at once.
    void HideShiftRegister() { Platform().waitsForWireTime = true; }
};

class OpenPty : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.Ok());
        ASSERT_TRUE(port.Open(pty.SlavePath().c_str()));
    }
    PtyPair pty;
    ShortWriteTimeoutPort port;
};

Bytes EveryByteValue()
{
    Bytes all(256);
    std::iota(all.begin(), all.end(), 0);
    return all;
}

}  // namespace

TEST_F(OpenPty, AllByteValuesPassUnalteredInBothDirections)
{
    ASSERT_TRUE(port.Configure(9600, 2));
    const Bytes all = EveryByteValue();

    ASSERT_TRUE(port.Write(all.data(), static_cast<int>(all.size())));
    EXPECT_EQ(pty.ReadFromSlave(all.size() + 1, std::chrono::milliseconds(300)), all);

    // Whole and one byte at a time, as the Modbus layer reads.
    ASSERT_TRUE(pty.WriteToSlave(all));
    Bytes got(all.size());
    ASSERT_TRUE(port.Read(got.data(), static_cast<int>(got.size())));
    EXPECT_EQ(got, all);
    ASSERT_TRUE(pty.WriteToSlave(all));
    for (auto& b : got)
        ASSERT_TRUE(port.Read(&b, 1));
    EXPECT_EQ(got, all);
    uint8_t extra;
    EXPECT_FALSE(port.Read(&extra, 1)) << "nothing may arrive twice or be added";
}

TEST_F(OpenPty, AOneByteReadAt9600GivesUpAfterAbout332Milliseconds)
{
    ASSERT_TRUE(port.Configure(9600, 2));
    uint8_t byte;
    const auto ms = MillisecondsOf([&] { EXPECT_FALSE(port.Read(&byte, 1)); });
    EXPECT_GE(ms, 320);
    EXPECT_LT(ms, 1000);
}

TEST_F(OpenPty, ASilenceAfterAByteEndsAReadAfterTheIntervalNotTheTotal)
{
    ASSERT_TRUE(port.Configure(9600, 2));  // interval 32 ms, total for 3 bytes 596 ms
    ASSERT_TRUE(pty.WriteToSlave({0x11}));
    uint8_t bytes[3];
    const auto ms = MillisecondsOf([&] { EXPECT_FALSE(port.Read(bytes, 3)); });
    EXPECT_EQ(bytes[0], 0x11);
    EXPECT_GE(ms, 30);
    EXPECT_LT(ms, 500);
}

TEST_F(OpenPty, BeforeConfigureAReadStillEndsAtItsDeadline)
{
    // The terminal is still in line mode: the bytes without a line end never become readable.
    ASSERT_TRUE(pty.WriteToSlave({'a', 'b'}));
    uint8_t byte;
    const auto ms = MillisecondsOf([&] { EXPECT_FALSE(port.Read(&byte, 1)); });
    EXPECT_GE(ms, 320);
    EXPECT_LT(ms, 1000);
}

TEST_F(OpenPty, AHangUpEndsAReadAndAWriteAtOnce)
{
    ASSERT_TRUE(port.Configure(9600, 2));
    pty.HangUp();
    uint8_t byte = 0;
    const auto ms = MillisecondsOf([&] {
        EXPECT_FALSE(port.Read(&byte, 1));
        EXPECT_FALSE(port.Read(&byte, 1));
        EXPECT_FALSE(port.Write(&byte, 1));
    });
    EXPECT_LT(ms, 300) << "a hang-up must not wait for the time-out";
}

TEST_F(OpenPty, AWriteThatCannotGoOutEndsAtItsDeadline)
{
    ASSERT_TRUE(port.Configure(9600, 2));
    port.LimitWrites(0, 100);
    // Nobody reads the master: the pseudo-terminal's buffers fill and stay full.
    const Bytes lots(1 << 20, 0x55);
    const auto ms = MillisecondsOf(
        [&] { EXPECT_FALSE(port.Write(lots.data(), static_cast<int>(lots.size()))); });
    EXPECT_GE(ms, 95);
    EXPECT_LT(ms, 1000);
}

namespace {

using namespace std::chrono_literals;

// The far end of a line that has stopped taking bytes: after a delay (or never) it reads
// everything until the line has been quiet for a while, and keeps what it read.
class SlowPeer {
public:
    SlowPeer(int fd, std::optional<std::chrono::milliseconds> readAfter)
        : thread([this, fd, readAfter] {
            if (!readAfter)
                return;
            std::this_thread::sleep_for(*readAfter);
            uint8_t chunk[4096];
            for (;;) {
                const ssize_t n = read(fd, chunk, sizeof chunk);
                if (n > 0)
                    taken.insert(taken.end(), chunk, chunk + n);
                else if (n == 0 || errno != EAGAIN)
                    return;
                else if (!ReadableWithin(fd, 300))
                    return;
            }
        })
    {
    }
    const Bytes& Taken()
    {
        thread.join();
        return taken;
    }
    ~SlowPeer()
    {
        if (thread.joinable())
            thread.join();
    }

private:
    static bool ReadableWithin(int fd, int ms)
    {
        pollfd readable{fd, POLLIN, 0};
        return poll(&readable, 1, ms) == 1;
    }
    Bytes taken;
    std::thread thread;
};

// Fills the line from our end until the kernel takes nothing more. Large writes first, then
// single bytes into whatever room the large ones left; the kernel moves bytes on to the far
// end's buffer in the background, making room again, so the filling ends only when a round
// after a pause takes nothing.
// Returns how many bytes it wrote.
size_t FillUntilFull(int fd)
{
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    const Bytes filler(4096, 0x55);
    size_t filled = 0;
    for (bool tookAny = true; tookAny;) {
        tookAny = false;
        for (size_t size : {filler.size(), size_t{1}}) {
            for (ssize_t n; (n = write(fd, filler.data(), size)) > 0;) {
                filled += static_cast<size_t>(n);
                tookAny = true;
            }
        }
        std::this_thread::sleep_for(20ms);
    }
    return filled;
}

// What the far end can still read: everything until it has been quiet for 200 ms.
size_t ReadUntilQuiet(int fd)
{
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    uint8_t chunk[4096];
    size_t count = 0;
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n > 0) {
            count += static_cast<size_t>(n);
            continue;
        }
        pollfd readable{fd, POLLIN, 0};
        if ((n < 0 && errno != EAGAIN) || poll(&readable, 1, 200) != 1)
            return count;
    }
}

// A port on a pseudo-terminal of its own, configured for baud with even parity, whose
// interrupt is raised from another thread after a while when the case asks for it.
struct PtyPortWithInterrupt {
    PtyPortWithInterrupt(unsigned baud, std::optional<std::chrono::milliseconds> raiseAfter)
    {
        ok = pty.Ok() && port.Open(pty.SlavePath().c_str()) && port.Configure(baud, 2);
        port.SetInterrupt(&interrupt);
        if (raiseAfter)
            raiser = std::thread([this, raiseAfter] {
                std::this_thread::sleep_for(*raiseAfter);
                interrupt.Raise();
            });
    }
    ~PtyPortWithInterrupt()
    {
        if (raiser.joinable())
            raiser.join();
    }

    PtyPair pty;
    ShortWriteTimeoutPort port;
    LineInterrupt interrupt;
    std::thread raiser;
    bool ok = false;
};

long long ThreadCpuMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000LL + t.tv_nsec / 1'000'000;
}

}  // namespace

// A serial driver accepts a write into its queue long before the bytes are on the wire, so a
// write is done only once the driver's queue has drained. A pseudo-terminal has no such
// queue: it holds a frame back only while its buffers are full. A Unix socket stands in for
// the driver: TIOCOUTQ on it counts what the far end has not taken yet, as a UART driver's
// counts what has not gone onto the wire.
TEST(WriteToASlowPeer, LastsUntilThePeerHasTakenTheBytesAndFailsAtTheDeadlineIfItNeverDoes)
{
    const Bytes frame = WithCrc({0xF7, 0x03, 0x00, 0x00, 0x00, 0x01});
    const struct {
        const char* what;
        bool pseudoTerminal;
        std::optional<std::chrono::milliseconds> readAfter;
    } cases[] = {
        {"a full pseudo-terminal, read after 300 ms", true, 300ms},
        {"a queue the peer reads after 300 ms", false, 300ms},
        {"a queue the peer never reads", false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PtyPair pty;
        ASSERT_TRUE(pty.Ok());
        int sockets[2] = {-1, -1};
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets), 0);
        ShortWriteTimeoutPort port;
        int peerFd = pty.Master();
        if (c.pseudoTerminal) {
            close(sockets[0]);
            ASSERT_TRUE(port.Open(pty.SlavePath().c_str()));
            ASSERT_TRUE(port.Configure(9600, 2));
            FillUntilFull(pty.Slave());
        } else {
            port.Adopt(sockets[0]);
            peerFd = sockets[1];
            fcntl(peerFd, F_SETFL, O_NONBLOCK);
        }
        port.LimitWrites(0, 800);

        SlowPeer peer(peerFd, c.readAfter);
        bool ok = !c.readAfter;
        const long long cpuBefore = ThreadCpuMilliseconds();
        const auto ms =
            MillisecondsOf([&] { ok = port.Write(frame.data(), static_cast<int>(frame.size())); });
        const long long cpu = ThreadCpuMilliseconds() - cpuBefore;
        const Bytes& taken = peer.Taken();
        if (c.readAfter) {
            EXPECT_TRUE(ok);
            EXPECT_GE(ms, c.readAfter->count() - 10) << "done before the peer took the frame";
            EXPECT_LT(ms, 700);
            ASSERT_GE(taken.size(), frame.size());
            EXPECT_TRUE(std::equal(frame.begin(), frame.end(), taken.end() - frame.size()));
        } else {
            EXPECT_FALSE(ok);
            EXPECT_GE(ms, 790);
            EXPECT_LT(ms, 2000);
        }
        EXPECT_LT(cpu, 80) << "the wait must sleep, not spin";
        close(sockets[1]);
    }
}

// A USB adapter's driver takes the frame into the adapter at once; the reply's time-out must
// not start until the frame has had its time on the wire: 255 characters of 11 bits at 1200
// baud, 2338 ms. A pseudo-terminal's write keeps its own short time.
TEST(WriteWithoutShiftRegisterState, LastsTheFramesWireTimeFromItsStart)
{
    const struct {
        const char* what;
        bool hidesShiftRegister;
        std::optional<std::chrono::milliseconds> interruptAfter;
        long long atLeastMs;
        long long belowMs;
        bool ok;
    } cases[] = {
        {"an adapter without shift-register state", true, std::nullopt, 2330, 4000, true},
        {"the same adapter, interrupted after 300 ms", true, 300ms, 200, 1500, false},
        {"a pseudo-terminal", false, std::nullopt, 0, 500, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PtyPortWithInterrupt line(1200, c.interruptAfter);
        ASSERT_TRUE(line.ok);
        if (c.hidesShiftRegister)
            line.port.HideShiftRegister();
        const Bytes frame(255, 0xA5);
        bool ok = !c.ok;
        const auto ms = MillisecondsOf(
            [&] { ok = line.port.Write(frame.data(), static_cast<int>(frame.size())); });
        EXPECT_EQ(ok, c.ok);
        EXPECT_GE(ms, c.atLeastMs);
        EXPECT_LT(ms, c.belowMs);
        EXPECT_EQ(line.pty.ReadFromSlave(frame.size(), 1000ms), frame)
            << "the frame went out whole";
    }
}

// A transmitter that never reports itself empty (QEMU's emulated FTDI adapter) is believed
// only for the frame's time, one FIFO and the USB latency: 16 ms + 24 characters of 1146 us
// at 9600 8E1, 43.5 ms, not the write's seconds-long deadline. Its frame then ends where the
// clock says, and the next write on the same open port does not wait for the flag again.
// The pseudo-terminal's queue is empty at once, as the adapter's driver's is.
TEST(WriteWhoseTransmitterNeverReportsEmpty, IsHeldBackOnlyForABoundedTime)
{
    const auto neverEmpty = [](int, unsigned& status) {
        status = 0;
        return true;
    };
    const auto empty = [](int, unsigned& status) {
        status = TIOCSER_TEMT;
        return true;
    };
    const struct {
        const char* what;
        bool (*lineStatus)(int, unsigned&);
        long long firstAtLeastMs, firstBelowMs;
        long long secondAtLeastMs, secondBelowMs;
        bool unreported;
    } cases[] = {
        {"a transmitter that never reports empty", neverEmpty, 43, 400, 9, 300, true},
        {"one that reports it", empty, 0, 300, 0, 300, false},
        {"a pseudo-terminal, which has no transmitter", nullptr, 0, 300, 0, 300, false},
    };
    const Bytes frame{0x1E, 0x04, 0x00, 0x64, 0x00, 0x02, 0x32, 0x7B};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PtyPortWithInterrupt line(9600, std::nullopt);
        ASSERT_TRUE(line.ok);
        line.port.Platform().readLineStatus = c.lineStatus;
        const auto write = [&] { EXPECT_TRUE(line.port.Write(frame.data(), 8)); };

        const auto start = std::chrono::steady_clock::now();
        const auto first = MillisecondsOf(write);
        EXPECT_GE(first, c.firstAtLeastMs);
        EXPECT_LT(first, c.firstBelowMs);
        EXPECT_EQ(line.port.SentUnreported(), c.unreported);
        if (c.unreported) {
            EXPECT_LT(line.port.LineClearAt(), start + 10ms + 8 * 1146us)
                << "the frame's end is the computed one, not the give-up time";
        }
        const auto second = MillisecondsOf(write);
        EXPECT_GE(second, c.secondAtLeastMs);
        EXPECT_LT(second, c.secondBelowMs);
        Bytes twice = frame;
        twice.insert(twice.end(), frame.begin(), frame.end());
        EXPECT_EQ(line.pty.ReadFromSlave(twice.size(), 1000ms), twice);

        // The same port opened again is the same adapter; another port is asked afresh.
        line.port.Close();
        ASSERT_TRUE(line.port.Open(line.pty.SlavePath().c_str()));
        EXPECT_EQ(line.port.SentUnreported(), c.unreported);
        line.port.Close();
        PtyPair other;
        ASSERT_TRUE(other.Ok());
        ASSERT_TRUE(line.port.Open(other.SlavePath().c_str()));
        EXPECT_FALSE(line.port.SentUnreported());
    }
}

// A write that missed its deadline drops what it left in the driver's queue, or closing a
// stuck UART would wait up to 30 s for it; a cancelled write keeps the queue, as a frame
// already begun is finished. A full pseudo-terminal stands in for the stuck line: its queue
// is what the far end has not read.
TEST(WriteThatFails, EmptiesTheQueueAfterItsDeadlineButNotAfterACancellation)
{
    const struct {
        const char* what;
        bool cancelled;
    } cases[] = {{"past its deadline", false}, {"cancelled", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PtyPortWithInterrupt line(9600, c.cancelled ? std::optional(100ms) : std::nullopt);
        ASSERT_TRUE(line.ok);
        line.port.LimitWrites(0, 300);
        const size_t filled = FillUntilFull(line.pty.Slave());
        const Bytes frame = WithCrc({0xF7, 0x03, 0x00, 0x00, 0x00, 0x01});
        EXPECT_FALSE(line.port.Write(frame.data(), static_cast<int>(frame.size())));
        const size_t left = ReadUntilQuiet(line.pty.Master());
        if (c.cancelled)
            EXPECT_EQ(left, filled);
        else
            EXPECT_LT(left, filled);
    }
}
