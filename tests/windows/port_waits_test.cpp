// The waits of the Win32 port that must end whatever the driver does. Wine's serial driver
// always keeps its time-outs, so a request that never completes is played by a named pipe
// that nobody writes to; a driver that keeps even a cancelled request cannot be played under
// Wine, whose cancel always takes, and is left to real hardware.
#include "overlapped_transfer.h"
#include "line_interrupt.h"
#include "silence_timer.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

long long MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Both ends of a pipe, overlapped: a read on the near end waits until the far end writes,
// which it never does unless the test says so.
class SilentPipe {
public:
    SilentPipe()
    {
        const std::wstring name =
            L"\\\\.\\pipe\\tarnwell-wait-" + std::to_wstring(GetCurrentProcessId());
        farEnd = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                               PIPE_TYPE_BYTE | PIPE_WAIT, 1, 64, 64, 0, nullptr);
        nearEnd = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OVERLAPPED, nullptr);
    }
    ~SilentPipe()
    {
        CloseHandle(nearEnd);
        CloseHandle(farEnd);
    }
    bool Made() const { return farEnd != INVALID_HANDLE_VALUE && nearEnd != INVALID_HANDLE_VALUE; }
    HANDLE nearEnd = INVALID_HANDLE_VALUE;
    HANDLE farEnd = INVALID_HANDLE_VALUE;
};

}  // namespace

TEST(DriverTotal, IsTheMultiplierPerByteAndTheConstantOfTheTransfersKind)
{
    // 9600 baud as Configure sets it: interval 32, read 132 per byte + 200, write 1000 + 20.
    const COMMTIMEOUTS at9600{32, 132, 200, 1000, 20};
    struct Case {
        bool reading;
        uint32_t count;
        uint64_t milliseconds;
    } const cases[] = {
        {true, 1, 332}, {true, 9, 1388}, {false, 8, 8020}, {false, 0, 20},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DriverTotalMilliseconds(at9600, c.reading, c.count), c.milliseconds)
            << c.reading << " " << c.count;
    // A probe's read: no multiplier, the answer time left as the constant.
    const COMMTIMEOUTS probe{32, 0, 150, 1000, 20};
    EXPECT_EQ(DriverTotalMilliseconds(probe, true, 1), 150u);
    const COMMTIMEOUTS largest{0, MAXDWORD, MAXDWORD, MAXDWORD, MAXDWORD};
    EXPECT_EQ(DriverTotalMilliseconds(largest, true, 256), uint64_t{MAXDWORD} * 257)
        << "no overflow on the way to the wait's clamp";
}

TEST(BoundedTransfer, ARequestThatNeverCompletesIsCancelledPastTheDriversTotal)
{
    SilentPipe pipe;
    ASSERT_TRUE(pipe.Made());
    uint8_t byte = 0xAA;
    DWORD done = 7;
    const auto start = Clock::now();
    const TransferEnd end = Transfer(pipe.nearEnd, true, &byte, 1, {100, nullptr, 0}, done);
    const long long took = MillisecondsSince(start);
    std::printf("a read that never completes ends after %lld ms\n", took);
    EXPECT_EQ(end, TransferEnd::DriverSilent);
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(byte, 0xAA) << "nothing written into the caller's buffer";
    EXPECT_GE(took, 100 + static_cast<long long>(DriverMarginMilliseconds) - 2);
    EXPECT_LE(took, 100 + DriverMarginMilliseconds + CancelWaitMilliseconds + 500);
    // The cancelled request is gone: the next byte the far end writes goes to the next read.
    DWORD written = 0;
    OVERLAPPED overlapped{};
    overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const uint8_t sent = 0x42;
    if (!WriteFile(pipe.farEnd, &sent, 1, nullptr, &overlapped)) {
        ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
    }
    ASSERT_TRUE(GetOverlappedResult(pipe.farEnd, &overlapped, &written, TRUE));
    CloseHandle(overlapped.hEvent);
    EXPECT_EQ(Transfer(pipe.nearEnd, true, &byte, 1, {100, nullptr, 0}, done), TransferEnd::Done);
    EXPECT_EQ(done, 1u);
    EXPECT_EQ(byte, 0x42);
}

TEST(BoundedTransfer, TheInterruptCancelsAReadAtOnceAndLeavesAWriteItsGrace)
{
    SilentPipe pipe;
    ASSERT_TRUE(pipe.Made());
    LineInterrupt interrupt;
    const HANDLE raised = reinterpret_cast<HANDLE>(interrupt.Fd());
    struct Case {
        const char* what;
        DWORD grace;
        long long least;
    } const cases[] = {{"a read", 0, 100}, {"a write still given 300 ms", 300, 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        interrupt.Clear();
        // Timed from before the raiser's 100 ms begin: a busy machine may start the read later.
        const auto start = Clock::now();
        std::thread raiser([&interrupt] {
            std::this_thread::sleep_for(100ms);
            interrupt.Raise();
        });
        uint8_t byte = 0;
        DWORD done = 0;
        // Both as reads: a pipe write completes into the pipe's buffer, a read waits.
        const TransferEnd end = Transfer(pipe.nearEnd, true, &byte, 1, {5000, raised, c.grace}, done);
        const long long took = MillisecondsSince(start);
        raiser.join();
        EXPECT_EQ(end, TransferEnd::Interrupted);
        EXPECT_GE(took, c.least - 2);
        EXPECT_LE(took, c.least + 400);
    }
}

TEST(SilenceTimer, SleepsAtLeastTheTimeAskedAndAboutItWithAHighResolutionTimer)
{
    SilenceTimer timer;
    std::printf("high-resolution waitable timer: %s\n", timer.HighResolution() ? "yes" : "no");
    const auto start = Clock::now();
    for (int i = 0; i < 20; ++i)
        timer.Sleep(1);
    const long long took = MillisecondsSince(start);
    std::printf("20 sleeps of 1 ms: %lld ms\n", took);
    EXPECT_GE(took, 19);
    // At the default timer period they would take 20 times 15.6 ms.
    if (timer.HighResolution()) {
        EXPECT_LE(took, 200);
    }
}
