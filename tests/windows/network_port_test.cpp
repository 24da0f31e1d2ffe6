// The network port on Winsock under Wine, against ser2net on the Linux side serving a lent
// virtual sensor: the event-driven waits (WSAEventSelect beside the line's interrupt) are what
// the Linux tests cannot reach.
#include <gtest/gtest.h>

#include <winsock2.h>

#include <chrono>
#include <string>
#include <thread>

#include "brokered_sensor.h"
#include "line_interrupt.h"
#include "line_port.h"
#include "modbus_master.h"

namespace {

using namespace std::chrono_literals;

long long MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start)
        .count();
}

class OverSer2netUnderWine : public ::testing::TestWithParam<const char*> { };

INSTANTIATE_TEST_SUITE_P(BothKinds, OverSer2netUnderWine, ::testing::Values("rfc2217", "tcp"),
                         [](const auto& info) { return std::string(info.param); });

TEST_P(OverSer2netUnderWine, ReadsRegistersWithTheEscapeByteInThem)
{
    BrokeredSensor sensor(std::string("--ser2net ") + GetParam() +
                          " --profile 2 --values 1.25,0,655.35");
    ASSERT_TRUE(sensor.Started());
    LinePort port;
    ModbusRtuMaster master{port, 1024, 1024};
    ASSERT_TRUE(port.Open(sensor.Port())) << port.NetworkProblem();
    ASSERT_TRUE(port.Configure(9600, 2)) << port.NetworkProblem();
    EXPECT_GT(port.RoundTrip().count(), 0);
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(master.ReadInputRegisters(247, 0, 3)) << "round " << round;
        EXPECT_EQ(master.GetRegister(0), 125);
        EXPECT_EQ(master.GetRegister(2), 0xFFFF);
    }
}

TEST(NetworkPortUnderWine, TheInterruptEndsAWaitForAnAnswer)
{
    BrokeredSensor sensor("--ser2net rfc2217 --fault silent");
    ASSERT_TRUE(sensor.Started());
    LineInterrupt interrupt;
    LinePort port;
    port.SetInterrupt(&interrupt);
    ModbusRtuMaster master{port, 1024, 1024};
    ASSERT_TRUE(port.Open(sensor.Port()));
    ASSERT_TRUE(port.Configure(9600, 2));
    std::thread raiser([&interrupt] {
        std::this_thread::sleep_for(200ms);
        interrupt.Raise();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(master.ReadInputRegisters(247, 0, 3));
    const long long took = MillisecondsSince(start);
    raiser.join();
    EXPECT_GE(took, 190);
    EXPECT_LT(took, 1000);
    EXPECT_FALSE(port.LineGone());
}

TEST(NetworkPortUnderWine, AServerGoneIsALostLineAndNothingMoreIsWritten)
{
    auto sensor = std::make_unique<BrokeredSensor>("--ser2net tcp");
    ASSERT_TRUE(sensor->Started());
    LinePort port;
    ModbusRtuMaster master{port, 1024, 1024};
    ASSERT_TRUE(port.Open(sensor->Port()));
    ASSERT_TRUE(port.Configure(9600, 2));
    ASSERT_TRUE(master.ReadInputRegisters(247, 100, 2));
    // The broker ends ser2net when its client goes.
    sensor.reset();
    const auto start = std::chrono::steady_clock::now();
    bool gone = false;
    while (!gone && MillisecondsSince(start) < 3000) {
        gone = !master.ReadInputRegisters(247, 100, 2) && port.LineGone();
    }
    EXPECT_TRUE(gone);
    const uint8_t frame[] = {1, 2, 3};
    EXPECT_FALSE(port.Write(frame, 3));
}

// A port nothing listens on, found by binding to port 0 and letting it go.
unsigned short FreeLocalPort()
{
    // Counted by Winsock: the port's own start, made later, is another.
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    closesocket(s);
    return ntohs(address.sin_port);
}

TEST(NetworkPortUnderWine, ARefusedConnectionSaysSoWithinTheBound)
{
    LinePort port;
    const std::string name = "tcp://127.0.0.1:" + std::to_string(FreeLocalPort());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(port.Open(name));
    // Windows itself tries a refused connection again for about a second; Wine does not.
    EXPECT_LT(MillisecondsSince(start), 3500);
    EXPECT_EQ(port.OpenError(), LinePort::NetworkOpenError);
    EXPECT_EQ(port.Network().Failure(), NetworkFailure::Refused);
}

}  // namespace
