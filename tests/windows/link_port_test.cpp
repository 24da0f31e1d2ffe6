// The Win32 port under Wine: opening by the device-namespace path, the share mode, the line
// settings as the driver holds them, the driver's time-outs against the formula, and waits
// that the line's interrupt ends. The sensor is the Linux virtual sensor on a COM port that
// tests/windows/sensor_broker.py maps into the prefix.
#include "brokered_sensor.h"
#include "com_port_order.h"
#include "comm_settings.h"
#include "line_interrupt.h"
#include "modbus_master.h"
#include "port_failure.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The port with its OS handle in view, so the driver's own record can be read back.
class Win32Port : public MyRs232Port {
public:
    Win32Port()
        : MyRs232Port(1024, 1024)
    {
    }
    HANDLE Handle() const { return reinterpret_cast<HANDLE>(handle); }
};

std::chrono::milliseconds Since(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

// A file of the test's own, standing in for a device where only files behave as Windows does.
class ScratchFile {
public:
    ScratchFile()
    {
        // Short enough for portName's 19 characters.
        std::snprintf(name, sizeof name, "C:\\tw%lu.tmp", GetCurrentProcessId());
        CloseHandle(CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    }
    ~ScratchFile() { DeleteFileA(name); }
    const char* Name() const { return name; }

private:
    char name[20];
};

class SensorPort : public ::testing::Test {
protected:
    void Lend(const std::string& options)
    {
        sensor = std::make_unique<BrokeredSensor>(options);
        ASSERT_TRUE(sensor->Started()) << "no sensor from the broker (TARNWELL_SENSOR_BROKER)";
        ASSERT_TRUE(port.Open(sensor->Path().c_str())) << port.OpenError();
    }
    std::unique_ptr<BrokeredSensor> sensor;
    Win32Port port;
};

}  // namespace

TEST(Win32PortOpen, PathsOfNineteenCharactersAreTriedAndLongerOnesRefusedUntouched)
{
    struct Case {
        const char* path;
        bool cut;
    } const cases[] = {
        {"\\\\.\\COM123456789012", false},   // 19 characters: handed to CreateFile
        {"\\\\.\\COM1234567890123", true},   // 20: refused before any call
    };
    for (const Case& c : cases) {
        Win32Port port;
        EXPECT_FALSE(port.Open(c.path));
        EXPECT_EQ(port.OpenError() == ERROR_FILENAME_EXCED_RANGE, c.cut) << c.path;
        EXPECT_EQ(std::string(port.PortName()), std::string(c.path).substr(0, 19));
    }
}

TEST(Win32PortOpen, AMissingPortIsRefusedWithTheSystemsReason)
{
    Win32Port port;
    EXPECT_FALSE(port.Open("\\\\.\\COM97"));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.OpenError(), ERROR_FILE_NOT_FOUND);
    const std::string reason = OpenFailureReason(port.OpenError());
    EXPECT_GT(reason.size(), std::string("The device is not there").size() + 2);
    EXPECT_TRUE(reason.ends_with(". The device is not there; check the port name and the cable."))
        << reason;
}

// Wine lets a second program open a COM port that one holds, where Windows refuses it; a file
// shows on Wine too that Open asks for the port alone (share mode 0).
TEST(Win32PortOpen, AskingForThePortAloneFailsWhileAnotherProgramHoldsIt)
{
    ScratchFile file;
    HANDLE other = CreateFileA(file.Name(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    Win32Port port;
    EXPECT_FALSE(port.Open(file.Name()));
    EXPECT_EQ(port.OpenError(), ERROR_SHARING_VIOLATION);
    EXPECT_TRUE(OpenFailureReason(port.OpenError()).ends_with(" Another program holds the port."));
    CloseHandle(other);
}

TEST(Win32PortOpen, AFileIsNoPortAndIsLetGoAtOnce)
{
    ScratchFile file;
    Win32Port port;
    EXPECT_FALSE(port.Open(file.Name()));
    EXPECT_NE(port.OpenError(), 0);
    EXPECT_FALSE(port.IsOpen());
    // Had Open kept its handle, share mode 0 would refuse this one.
    HANDLE again = CreateFileA(file.Name(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               0, nullptr);
    EXPECT_NE(again, INVALID_HANDLE_VALUE);
    CloseHandle(again);
}

TEST(Win32LineState, TheParityCodeGoesIntoTheDcbAndNothingStopsOrAltersTheLine)
{
    struct Case {
        uint8_t code;
        BYTE parity;
    } const cases[] = {{0, NOPARITY}, {1, ODDPARITY}, {2, EVENPARITY}};
    for (const Case& c : cases) {
        DCB dcb{};
        dcb.ByteSize = 7;
        dcb.StopBits = TWOSTOPBITS;
        dcb.fAbortOnError = TRUE;
        dcb.fOutX = dcb.fInX = dcb.fNull = dcb.fErrorChar = dcb.fParity = TRUE;
        dcb.fOutxCtsFlow = dcb.fOutxDsrFlow = dcb.fDsrSensitivity = TRUE;
        dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
        dcb.fDtrControl = DTR_CONTROL_HANDSHAKE;
        ASSERT_TRUE(MakeLineState(dcb, 19200, c.code));
        EXPECT_EQ(dcb.Parity, c.parity);
        EXPECT_EQ(dcb.BaudRate, 19200u);
        EXPECT_EQ(dcb.ByteSize, 8);
        EXPECT_EQ(dcb.StopBits, ONESTOPBIT);
        EXPECT_TRUE(dcb.fBinary);
        EXPECT_FALSE(dcb.fAbortOnError || dcb.fOutX || dcb.fInX || dcb.fNull || dcb.fErrorChar ||
                     dcb.fParity || dcb.fOutxCtsFlow || dcb.fOutxDsrFlow || dcb.fDsrSensitivity);
        EXPECT_EQ(dcb.fRtsControl, static_cast<DWORD>(RTS_CONTROL_ENABLE));
        EXPECT_EQ(dcb.fDtrControl, static_cast<DWORD>(DTR_CONTROL_ENABLE));
    }
    DCB rs485{};
    rs485.fRtsControl = RTS_CONTROL_TOGGLE;
    ASSERT_TRUE(MakeLineState(rs485, 9600, 0));
    EXPECT_EQ(rs485.fRtsControl, static_cast<DWORD>(RTS_CONTROL_TOGGLE)) << "an RS-485 adapter's direction";
    DCB unknown{};
    EXPECT_FALSE(MakeLineState(unknown, 9600, 3));
}

TEST_F(SensorPort, ConfigureLeavesTheSettingsAndTheFormulasTimeOutsWithTheDriver)
{
    Lend("");
    struct Case {
        uint32_t baud;
        DWORD interval;
    } const cases[] = {{1200, 256}, {9600, 32}, {38400, 8}};
    for (const Case& c : cases) {
        ASSERT_TRUE(port.Configure(c.baud, 0)) << c.baud;
        DCB dcb{};
        dcb.DCBlength = sizeof dcb;
        ASSERT_TRUE(GetCommState(port.Handle(), &dcb));
        EXPECT_EQ(dcb.BaudRate, c.baud);
        EXPECT_EQ(dcb.ByteSize, 8);
        EXPECT_EQ(dcb.StopBits, ONESTOPBIT);
        EXPECT_EQ(dcb.Parity, NOPARITY);
        COMMTIMEOUTS timeouts{};
        ASSERT_TRUE(GetCommTimeouts(port.Handle(), &timeouts));
        EXPECT_EQ(timeouts.ReadIntervalTimeout, c.interval);
        EXPECT_EQ(timeouts.ReadTotalTimeoutMultiplier, c.interval + 100);
        EXPECT_EQ(timeouts.ReadTotalTimeoutConstant, 200u);
        EXPECT_EQ(timeouts.WriteTotalTimeoutMultiplier, 1000u);
        EXPECT_EQ(timeouts.WriteTotalTimeoutConstant, 20u);
    }
    EXPECT_FALSE(port.Configure(1199, 0));
    EXPECT_FALSE(port.Configure(9600, 3));
}

// Windows keeps the DCB's fParity as set; Wine derives it from the parity and ignores the
// flag, so only the driver's acceptance is checked here.
TEST_F(SensorPort, TheInputCheckIsTakenOnAndOffBetweenConfigures)
{
    Lend("");
    for (const bool on : {true, false, true}) {
        ASSERT_TRUE(port.Configure(9600, 0));
        EXPECT_TRUE(port.CheckInputFraming(on)) << on;
    }
}

TEST_F(SensorPort, AByteThatNeverComesFailsAfterTheFormulasTotal)
{
    Lend("--fault silent");
    struct Case {
        uint32_t baud;
        long long longestWaitMs;
    } const cases[] = {{1200, 556}, {9600, 332}, {38400, 308}};
    for (const Case& c : cases) {
        ASSERT_TRUE(port.Configure(c.baud, 0));
        uint8_t byte = 0;
        const auto start = Clock::now();
        EXPECT_FALSE(port.Read(&byte, 1));
        const auto took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        std::printf("no reply at %u baud: %.1f ms, the formula %lld ms\n", c.baud, took,
                    c.longestWaitMs);
        EXPECT_GE(took, c.longestWaitMs - 2) << c.baud;
        EXPECT_LE(took, c.longestWaitMs * 1.5 + 100) << c.baud;
    }
}

TEST_F(SensorPort, TransactionsRunOverTheWin32Port)
{
    Lend("--address 17");
    ASSERT_TRUE(port.Configure(9600, 0));
    EXPECT_TRUE(port.ReadInputRegisters(17, 100, 2));
    // 21.5 as an IEEE float, the sensor's first value, low word first.
    EXPECT_EQ(port.GetRegister(0), 0x0000);
    EXPECT_EQ(port.GetRegister(1), 0x41AC);
    const uint8_t value[2] = {0, 10};
    EXPECT_TRUE(port.WriteMultipleRegisters(0, 0, 1, value));  // a broadcast: nothing read
    EXPECT_FALSE(port.ReadInputRegisters(18, 100, 2));         // nobody at 18
    const auto heard = sensor->Requests(3, 2s);
    EXPECT_EQ(heard, (std::vector<std::string>{"fc=4 slave=17 start=100 qty=2",
                                               "fc=16 slave=0 start=0 qty=1 values=10",
                                               "fc=4 slave=18 start=100 qty=2"}));
}

TEST_F(SensorPort, ARaisedInterruptEndsAReadAtOnceAndRefusesTheNextWrite)
{
    Lend("--fault silent");
    LineInterrupt interrupt;
    port.SetInterrupt(&interrupt);
    ASSERT_TRUE(port.Configure(1200, 0));  // 556 ms for the byte, were it left to the driver
    std::thread raiser([&interrupt] {
        std::this_thread::sleep_for(100ms);
        interrupt.Raise();
    });
    uint8_t byte = 0;
    const auto start = Clock::now();
    EXPECT_FALSE(port.Read(&byte, 1));
    const auto took = Since(start).count();
    raiser.join();
    EXPECT_GE(took, 99);
    EXPECT_LE(took, 300);
    EXPECT_FALSE(port.ReadInputRegisters(247, 100, 2));
    EXPECT_TRUE(sensor->Requests(1, 300ms).empty()) << "nothing goes out while raised";
    interrupt.Clear();
    EXPECT_TRUE(port.Configure(9600, 0));
}

TEST(Win32LineInterrupt, SleepsUntilItsTimeOrARaise)
{
    LineInterrupt interrupt;
    auto start = Clock::now();
    EXPECT_TRUE(interrupt.Sleep(50));
    EXPECT_GE(Since(start).count(), 49);
    std::thread raiser([&interrupt] {
        std::this_thread::sleep_for(50ms);
        interrupt.Raise();
    });
    start = Clock::now();
    EXPECT_FALSE(interrupt.Sleep(5000));
    raiser.join();
    EXPECT_LT(Since(start).count(), 1000);
    EXPECT_TRUE(interrupt.Raised());
    EXPECT_FALSE(interrupt.Sleep(0)) << "stays raised";
    interrupt.Clear();
    EXPECT_FALSE(interrupt.Raised());
}

TEST_F(SensorPort, WaitingForSilenceGivesUpOnALineThatNeverFallsQuiet)
{
    Lend("--fault endless-stream");
    ASSERT_TRUE(port.Configure(9600, 0));
    // The stream begins with the first request it hears.
    port.ReadInputRegisters(247, 100, 2);
    const auto start = Clock::now();
    EXPECT_TRUE(port.AwaitSilence(std::chrono::milliseconds(20), Clock::now()));
    const auto took = Since(start).count();
    EXPECT_GE(took, 999);
    EXPECT_LE(took, 1500);
}

TEST_F(SensorPort, WaitingForSilenceOnAQuietLineTakesTheSilenceAsked)
{
    Lend("--fault silent");
    ASSERT_TRUE(port.Configure(9600, 0));
    const auto start = Clock::now();
    EXPECT_TRUE(port.AwaitSilence(std::chrono::milliseconds(30), start));
    const auto took = Since(start).count();
    EXPECT_GE(took, 30);
    EXPECT_LE(took, 200);
    EXPECT_FALSE(port.LineGone());
}

TEST(Win32PortList, ComPortsGoByTheirNumber)
{
    const std::vector<std::string> sorted{"COM1", "COM2", "com3", "COM9", "COM10", "COM11", "COM100",
                                          "CNCA0", "COMX"};
    for (size_t i = 0; i < sorted.size(); ++i) {
        for (size_t j = 0; j < sorted.size(); ++j)
            EXPECT_EQ(ComPortLess(sorted[i], sorted[j]), i < j) << sorted[i] << " " << sorted[j];
    }
}
