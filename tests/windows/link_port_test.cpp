// The Win32 port under Wine: opening by the device-namespace path, the share mode, the line
// settings as the driver holds them, the driver's time-outs against the formula, and waits
// that the line's interrupt ends. The sensor is the Linux virtual sensor on a COM port that
// tests/windows/sensor_broker.py maps into the prefix.
#include "brokered_sensor.h"
#include "com_port_order.h"
#include "comm_settings.h"
#include "line_interrupt.h"
#include "modbus_master.h"
#include "serial_port.h"
#include "port_failure.h"
#include "system_message.h"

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
class Win32Port : public SerialPort {
public:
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
    ModbusRtuMaster master{port, 1024, 1024};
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

// A system without the English texts answers FormatMessage in English with nothing; Wine has
// them all, so a language it lacks stands in for English here. The text comes then in the
// user's language: under tests/windows/german_test.sh, Wine's German.
TEST(SystemMessage, ALanguageTheSystemLacksGivesWayToTheUsersAndANumberNeverStandsAlone)
{
    const std::string missing =
        SystemMessage(ERROR_FILE_NOT_FOUND, MAKELANGID(LANG_ZULU, SUBLANG_DEFAULT));
    std::printf("ERROR_FILE_NOT_FOUND in the user's language: %s\n", missing.c_str());
    EXPECT_EQ(missing,
              SystemMessage(ERROR_FILE_NOT_FOUND, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT)));
    EXPECT_FALSE(missing.empty());
    EXPECT_FALSE(missing.ends_with(".") || missing.ends_with("\n"));
    EXPECT_EQ(SystemMessage(0x2FFFFFFF, MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT)),
              "Windows has no text for its error 805306367");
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
        ASSERT_TRUE(MakeLineState(dcb, 19200, c.code, 4096));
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
    ASSERT_TRUE(MakeLineState(rs485, 9600, 0, 4096));
    EXPECT_EQ(rs485.fRtsControl, static_cast<DWORD>(RTS_CONTROL_TOGGLE)) << "an RS-485 adapter's direction";
    DCB unknown{};
    EXPECT_FALSE(MakeLineState(unknown, 9600, 3, 4096));
}

// SetCommState refuses equal XON and XOFF characters, and drivers check the limits against
// their input queue; whatever the driver or another program left is replaced.
TEST(Win32LineState, TheFlowCharactersAndLimitsAreSetWhateverTheDriverLeft)
{
    struct Case {
        const char* what;
        char xon, xoff;
        WORD xonLimit, xoffLimit;
        DWORD inputQueue;
        WORD limit;
    } const cases[] = {
        {"a CDC driver reporting 0 and 0", 0, 0, 0, 0, 4096, 1024},
        {"the characters swapped and limits past the queue", 0x13, 0x11, 60000, 60000, 4096, 1024},
        {"a driver telling no queue size", 0x11, 0x11, 2048, 512, 0, 0},
        {"a queue beyond what the limits hold", 0, 0, 0, 0, 1u << 20, 0xFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DCB dcb{};
        dcb.XonChar = c.xon;
        dcb.XoffChar = c.xoff;
        dcb.XonLim = c.xonLimit;
        dcb.XoffLim = c.xoffLimit;
        ASSERT_TRUE(MakeLineState(dcb, 9600, 2, c.inputQueue));
        EXPECT_EQ(dcb.XonChar, 0x11);
        EXPECT_EQ(dcb.XoffChar, 0x13);
        EXPECT_EQ(dcb.XonLim, c.limit);
        EXPECT_EQ(dcb.XoffLim, c.limit);
        EXPECT_FALSE(dcb.fOutX || dcb.fInX) << "the characters are never acted on";
    }
}

// Wine keeps whatever characters it is given, so a port can be left as such a driver leaves
// it; Windows' own SetCommState would refuse the 0 and 0 it is set to here.
TEST_F(SensorPort, ConfigureSetsTheFlowCharactersOverADriversZeros)
{
    Lend("");
    DCB left{};
    left.DCBlength = sizeof left;
    ASSERT_TRUE(GetCommState(port.Handle(), &left));
    left.XonChar = left.XoffChar = 0;
    SetCommState(port.Handle(), &left);
    ASSERT_TRUE(port.Configure(9600, 0));
    DCB held{};
    held.DCBlength = sizeof held;
    ASSERT_TRUE(GetCommState(port.Handle(), &held));
    EXPECT_EQ(held.XonChar, 0x11);
    EXPECT_EQ(held.XoffChar, 0x13);
    EXPECT_TRUE(master.ReadInputRegisters(247, 100, 2)) << "the line still carries every byte";
}

// A sensor's reply that arrived while no program held the port is no reply to the next
// program's request: Open drops it. The virtual sensor holds its end open, so its reply
// waits in the pseudo-terminal as in a USB chip that goes on receiving.
TEST_F(SensorPort, OpenDropsWhatArrivedWhileThePortWasClosed)
{
    Lend("");
    ASSERT_TRUE(port.Configure(9600, 0));
    // A request whose reply nobody reads: its frame, then the port closed at once.
    const uint8_t request[] = {0xF7, 0x04, 0x00, 0x64, 0x00, 0x02, 0x00, 0x00};
    uint8_t frame[sizeof request];
    std::copy(std::begin(request), std::end(request), frame);
    const uint16_t crc = ModbusRtuMaster::Crc16(frame, 6);
    frame[6] = static_cast<uint8_t>(crc & 0xFF);
    frame[7] = static_cast<uint8_t>(crc >> 8);
    ASSERT_TRUE(port.Write(frame, sizeof frame));
    port.Close();
    ASSERT_EQ(sensor->Requests(1, 2s).size(), 1u);
    std::this_thread::sleep_for(200ms);  // the reply, 9 bytes, is in by now
    ASSERT_TRUE(port.Open(sensor->Path().c_str()));
    DWORD errors = 0;
    COMSTAT status{};
    ASSERT_TRUE(ClearCommError(port.Handle(), &errors, &status));
    EXPECT_EQ(status.cbInQue, 0u);
    EXPECT_EQ(errors, 0u);
    ASSERT_TRUE(port.Configure(9600, 0));
    uint8_t byte = 0;
    EXPECT_FALSE(port.Read(&byte, 1)) << "the old reply is gone";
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
    EXPECT_TRUE(master.ReadInputRegisters(17, 100, 2));
    // 21.5 as an IEEE float, the sensor's first value, low word first.
    EXPECT_EQ(master.GetRegister(0), 0x0000);
    EXPECT_EQ(master.GetRegister(1), 0x41AC);
    const uint8_t value[2] = {0, 10};
    EXPECT_TRUE(master.WriteMultipleRegisters(0, 0, 1, value));  // a broadcast: nothing read
    EXPECT_FALSE(master.ReadInputRegisters(18, 100, 2));         // nobody at 18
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
    // Timed from before the raiser's 100 ms begin: a busy machine may start the read later.
    const auto start = Clock::now();
    std::thread raiser([&interrupt] {
        std::this_thread::sleep_for(100ms);
        interrupt.Raise();
    });
    uint8_t byte = 0;
    EXPECT_FALSE(port.Read(&byte, 1));
    const auto took = Since(start).count();
    raiser.join();
    EXPECT_GE(took, 99);
    EXPECT_LE(took, 300);
    EXPECT_FALSE(master.ReadInputRegisters(247, 100, 2));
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
    master.ReadInputRegisters(247, 100, 2);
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
