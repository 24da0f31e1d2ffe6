// The network port against the real ser2net serving the virtual sensor's pseudo-terminal,
// over both kinds of connection, and against scripted servers for what ser2net never does:
// settings never acknowledged or refused, a hang-up mid-exchange, a host that never answers.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <thread>

#include "line_interrupt.h"
#include "modbus_master.h"
#include "network_port.h"
#include "pty_pair.h"
#include "scripted_tcp_server.h"
#include "ser2net_server.h"
#include "telnet_com_port.h"
#include "virtual_sensor.h"

namespace {

using namespace std::chrono_literals;

// The parity code that Configure takes. In these tests code 2 is even and code 1 is odd.
constexpr uint8_t evenParity = 2;

// Every server in these tests listens on the local loopback, so only the kind and the port number
// vary.
NetworkAddress Local(NetworkKind kind, uint16_t port)
{
    return NetworkAddress{kind, "127.0.0.1", port};
}

struct KindCase {
    const char* name;
    NetworkKind kind;
};

// Each entry's name becomes the suffix of the test names through the generator passed to
// INSTANTIATE_TEST_SUITE_P.
const KindCase bothKinds[] = {{"rfc2217", NetworkKind::ComPortControl},
                              {"tcp", NetworkKind::RawBytes}};

// Each test calls Begin first; until then port is closed and both servers are null. Members are
// destroyed in reverse order, so master and port go before ser2net and the sensor it serves.
class OverSer2net : public ::testing::TestWithParam<KindCase> {
protected:
    // A profile 2 sensor whose third value reads 0xFFFF: the telnet escape byte in a reply.
    void Begin(SensorOptions options = {.profile = 2, .values = {1.25, 0.0, 655.35}})
    {
        sensor = std::make_unique<VirtualSensor>(std::move(options));
        ASSERT_TRUE(sensor->Start());
        // ser2net is started on the sensor's device, so the sensor must start first. Its flag
        // follows the case's kind.
        server = std::make_unique<Ser2netServer>(sensor->DevicePath(), Rfc2217());
        ASSERT_TRUE(server->Start());
        // Open needs the server's port number, which exists only once ser2net has started.
        ASSERT_TRUE(port.Open(Local(GetParam().kind, server->Port())));
        ASSERT_TRUE(port.Configure(9600, evenParity)) << port.Problem();
    }
    bool Rfc2217() const { return GetParam().kind == NetworkKind::ComPortControl; }

    std::unique_ptr<VirtualSensor> sensor;
    std::unique_ptr<Ser2netServer> server;
    NetworkPort port;
    ModbusRtuMaster master{port, 1024, 1024};
};

INSTANTIATE_TEST_SUITE_P(BothKinds, OverSer2net, ::testing::ValuesIn(bothKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// Three rounds on one connection check every reply, not just the first. Profile 2 scales by 100:
// 1.25 reads as 125, and 655.35 reads as 65535, which is 0xFFFF.
TEST_P(OverSer2net, ReadsRegistersWithTheEscapeByteInThem)
{
    Begin();
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(master.ReadInputRegisters(247, 0, 3)) << "round " << round;
        EXPECT_EQ(master.GetRegister(0), 125);
        EXPECT_EQ(master.GetRegister(1), 0);
        EXPECT_EQ(master.GetRegister(2), 0xFFFF);
    }
}

TEST_P(OverSer2net, WritesTheEscapeByteAsOneDataByte)
{
    Begin();
    // Register 3 is not the sensor's: it refuses the write, but logs what arrived.
    const uint8_t value[] = {0xFF, 0xFF};
    // The result is not checked because the sensor refuses register 3. What matters is the request
    // it logged: function 16, one register at address 3 holding 0xFFFF, so each 0xFF byte arrived
    // once.
    master.WriteMultipleRegisters(247, 3, 1, value);
    const auto requests = sensor->Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back(), (SensorRequest{247, 16, 3, 1, {0xFFFF}}));
}

// The measured round trip raises only the read bounds. readTotalConstant and readInterval both
// grow by the same amount over the serial values for 9600 baud, while the per-byte read multiplier
// and the write constant stay as for a serial line.
TEST_P(OverSer2net, RoundTripIsMeasuredAndWidensOnlyTheReadBounds)
{
    Begin();
    EXPECT_GT(port.RoundTrip().count(), 0);
    EXPECT_LT(port.RoundTrip(), 100ms);
    const PortTimeouts serial = PortTimeouts::ForBaud(9600);
    const PortTimeouts network = port.Timeouts();
    EXPECT_GT(network.readTotalConstant, serial.readTotalConstant);
    EXPECT_EQ(network.readTotalConstant - serial.readTotalConstant,
              network.readInterval - serial.readInterval);
    EXPECT_EQ(network.readTotalMultiplier, serial.readTotalMultiplier);
    EXPECT_EQ(network.writeTotalConstant, serial.writeTotalConstant);
}

// After ser2net stops, the exchange must end within 1.5 s instead of running its read time-outs.
// It must also leave the port marked as gone and refuse writes. Recovery takes an explicit Close,
// a new Open to the restarted server's port and a new Configure.
TEST_P(OverSer2net, ServerGoneMidExchangeIsALostLineAndBackAfterARestart)
{
    Begin();
    ASSERT_TRUE(master.ReadInputRegisters(247, 0, 3));
    server->Stop();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(master.ReadInputRegisters(247, 0, 3));
    EXPECT_LT(MillisecondsSince(start), 1500);
    EXPECT_TRUE(port.LineGone());
    EXPECT_EQ(port.Failure(), NetworkFailure::Dropped);
    const uint8_t frame[] = {1, 2, 3};
    EXPECT_FALSE(port.Write(frame, 3));

    port.Close();
    ASSERT_TRUE(server->Start());
    ASSERT_TRUE(port.Open(Local(GetParam().kind, server->Port())));
    ASSERT_TRUE(port.Configure(9600, evenParity));
    EXPECT_TRUE(master.ReadInputRegisters(247, 0, 3));
}

// What RFC 2217 asks of the far line, read back from the pseudo-terminal ser2net serves.
struct LineCase {
    uint32_t baud;
    uint8_t parityCode;
    speed_t speed;
    bool odd;
    // The expected character time in microseconds is bits per character times a million over the
    // baud, rounded. It counts 10 bits for parity code 0 and 11 otherwise: 19200 gives 520.8, so
    // 521, and 1200 with even parity gives 9166.7, so 9167.
    long long characterUs;
};

class ComPortSettings : public ::testing::TestWithParam<LineCase> { };

INSTANTIATE_TEST_SUITE_P(Lines, ComPortSettings,
                         ::testing::Values(LineCase{19200, 0, B19200, false, 521},
                                           LineCase{38400, 1, B38400, true, 287},
                                           LineCase{1200, 2, B1200, false, 9167}));

// ser2net serves the bare pseudo-terminal, so the RFC 2217 requests are checked where they land:
// in the termios of its slave side, once Configure has succeeded.
TEST_P(ComPortSettings, ReachThePseudoTerminalsTermios)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    Ser2netServer server(pty.SlavePath(), true);
    ASSERT_TRUE(server.Start());
    NetworkPort port;
    ASSERT_TRUE(port.Open(Local(NetworkKind::ComPortControl, server.Port())));
    ASSERT_TRUE(port.Configure(GetParam().baud, GetParam().parityCode)) << port.Problem();
    termios settings{};
    ASSERT_EQ(tcgetattr(pty.Slave(), &settings), 0);
    EXPECT_EQ(cfgetospeed(&settings), GetParam().speed);
    // The kernel clears PARENB on a pseudo-terminal; PARODD stays as set.
    EXPECT_EQ((settings.c_cflag & PARODD) != 0, GetParam().odd);
    EXPECT_EQ(settings.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(settings.c_cflag & CSTOPB, tcflag_t(0));
    // The frames are timed at what was asked for.
    EXPECT_EQ(port.CharacterTime().count(), GetParam().characterUs);
}

// The server's answer to each of the four requests, as a server that puts its own values in
// place of the ones asked for would send them.
ScriptedTcpServer::Bytes Answers(uint32_t baud, uint8_t dataBits, uint8_t parity, uint8_t stop)
{
    using namespace telnet;
    // Each reply is IAC SB COM-PORT, then the request's code plus ServerReplyOffset, the value,
    // and IAC SE. The baud goes as four bytes, most significant first, so 9600 is 0x00 0x00 0x25
    // 0x80.
    const uint8_t off = ServerReplyOffset;
    return {Iac,
            Sb,
            ComPort,
            uint8_t(off + SetBaudRate),
            uint8_t(baud >> 24),
            uint8_t(baud >> 16),
            uint8_t(baud >> 8),
            uint8_t(baud),
            Iac,
            Se,
            Iac,
            Sb,
            ComPort,
            uint8_t(off + SetDataSize),
            dataBits,
            Iac,
            Se,
            Iac,
            Sb,
            ComPort,
            uint8_t(off + SetParity),
            parity,
            Iac,
            Se,
            Iac,
            Sb,
            ComPort,
            uint8_t(off + SetStopSize),
            stop,
            Iac,
            Se};
}

// Answers the requests, once they have all arrived, with `answers`.
ScriptedTcpServer::Script AnswerRequestsWith(ScriptedTcpServer::Bytes answers)
{
    // Input is gathered across calls because the four requests may come in over several reads. The
    // answers are sent only once the stop-size request is in. The gathered bytes are then dropped,
    // so a later Configure is answered afresh.
    return [answers, seen = ScriptedTcpServer::Bytes{}](const ScriptedTcpServer::Bytes& in,
                                                        ScriptedTcpServer::Bytes& reply) mutable {
        seen.insert(seen.end(), in.begin(), in.end());
        // The stop size request is the last of the four.
        const uint8_t last[] = {telnet::Sb, telnet::ComPort, telnet::SetStopSize};
        // std::search finds the three-byte sequence anywhere in what has arrived, not only at its
        // end.
        if (std::search(seen.begin(), seen.end(), std::begin(last), std::end(last)) != seen.end()) {
            reply = answers;
            seen.clear();
        }
        return true;
    };
}

struct RefusalCase {
    const char* name;
    ScriptedTcpServer::Script script;
    NetworkFailure failure;
    const char* answerWords;  // in Problem(), or nullptr
    // Bounds in milliseconds on how long Configure may take before it fails.
    long long atLeastMs;
    long long atMostMs;
};

class ComPortRefusal : public ::testing::TestWithParam<RefusalCase> { };

// A server that never answers must be waited on for at least a second before NoAcknowledgement. A
// server that puts 9600 baud and parity value 1 in place of 19200 even must be reported by the
// baud and the parity it substituted. A refused option must fail within 900 ms.
INSTANTIATE_TEST_SUITE_P(
    Servers, ComPortRefusal,
    ::testing::Values(
        RefusalCase{"NeverAcknowledges", NeverAnswer, NetworkFailure::NoAcknowledgement, nullptr,
                    1000, 2500},
        RefusalCase{"AnswersAnotherBaudAndParity", AnswerRequestsWith(Answers(9600, 8, 1, 1)),
                    NetworkFailure::SettingRefused,
                    "baud rate 9600 for 19200, parity none for even", 0, 900},
        RefusalCase{"RefusesTheOption",
                    [](const ScriptedTcpServer::Bytes&, ScriptedTcpServer::Bytes& reply) {
                        // IAC DONT COM-PORT goes back in reply to any input, turning the option
                        // down outright.
                        reply = {telnet::Iac, telnet::Dont, telnet::ComPort};
                        return true;
                    },
                    NetworkFailure::ComPortRefused, nullptr, 0, 900}),
    [](const auto& info) { return std::string(info.param.name); });

// Configure is timed on its own, after Open, so the bounds cover only the settings exchange. 1146
// us is 11 bits at 9600 baud.
TEST_P(ComPortRefusal, ConfigureFailsWithinItsBoundAndSaysWhy)
{
    ScriptedTcpServer server(GetParam().script);
    ASSERT_TRUE(server.Start());
    NetworkPort port;
    ASSERT_TRUE(port.Open(Local(NetworkKind::ComPortControl, server.Port())));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(port.Configure(19200, evenParity));
    const long long took = MillisecondsSince(start);
    EXPECT_GE(took, GetParam().atLeastMs);
    EXPECT_LE(took, GetParam().atMostMs);
    EXPECT_EQ(port.Failure(), GetParam().failure);
    EXPECT_NE(port.Problem(), "");
    if (GetParam().answerWords) {
        EXPECT_NE(port.Problem().find(GetParam().answerWords), std::string::npos) << port.Problem();
    }
    // A refused setting leaves the frames timed as before.
    EXPECT_EQ(port.CharacterTime(), 1146us);
}

// The scripted server hangs up once data arrives, so the 8-byte request frame is all it hears. The
// second exchange must send nothing and must not reconnect, so the counts of bytes and of
// connections stay the same.
TEST(NetworkPort, PeerHangingUpMidExchangeIsALostLineAndNothingMoreIsSent)
{
    ScriptedTcpServer server(HangUpOnData);
    ASSERT_TRUE(server.Start());
    NetworkPort port;
    ModbusRtuMaster master{port, 1024, 1024};
    ASSERT_TRUE(port.Open(Local(NetworkKind::RawBytes, server.Port())));
    ASSERT_TRUE(port.Configure(9600, evenParity));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(master.ReadInputRegisters(247, 0, 3));
    EXPECT_LT(MillisecondsSince(start), 1000);
    EXPECT_TRUE(port.LineGone());
    EXPECT_EQ(port.Failure(), NetworkFailure::Dropped);
    const size_t heard = server.Received().size();
    EXPECT_EQ(heard, 8u);
    EXPECT_FALSE(master.ReadInputRegisters(247, 0, 3));
    EXPECT_EQ(server.Received().size(), heard);
    EXPECT_EQ(server.Connections(), 1);
}

// A port that was never opened counts as a lost line: writes and Configure fail.
TEST(NetworkPort, WritesNothingWithoutAConnection)
{
    NetworkPort port;
    const uint8_t frame[] = {1, 2, 3};
    EXPECT_FALSE(port.Write(frame, 3));
    EXPECT_FALSE(port.Configure(9600, evenParity));
    EXPECT_TRUE(port.LineGone());
}

// A listener whose queue is full: the system drops further connection requests, so a
// connection to it is neither refused nor made, as with a host that is switched off.
class Unanswering {
public:
    // Binding to port 0 lets the system pick the port, which getsockname reads back. The filler
    // connection takes the zero-length backlog.
    Unanswering()
    {
        listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener, 0);
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        filler = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    ~Unanswering()
    {
        close(filler);
        close(listener);
    }
    uint16_t port = 0;

private:
    int listener = -1;
    int filler = -1;
};

struct ConnectCase {
    const char* name;
    std::string host;
    int portKind;          // 0: nothing listens, 1: nobody answers
    int interruptAfterMs;  // -1: never
    NetworkFailure failure;
    long long atLeastMs;
    long long atMostMs;
};

class ConnectFailure : public ::testing::TestWithParam<ConnectCase> { };

// Refused comes back within 500 ms. The .invalid host never resolves, but the lookup may take up
// to 3.5 s. An unanswered connect gives up between 3 and 4.5 s, and raising the interrupt at 200
// ms must end that same connect soon after.
INSTANTIATE_TEST_SUITE_P(Connections, ConnectFailure,
                         ::testing::Values(ConnectCase{"Refused", "127.0.0.1", 0, -1,
                                                       NetworkFailure::Refused, 0, 500},
                                           ConnectCase{"UnknownHost", "no-such-host.invalid", 0, -1,
                                                       NetworkFailure::HostUnknown, 0, 3500},
                                           ConnectCase{"Unanswered", "127.0.0.1", 1, -1,
                                                       NetworkFailure::TimedOut, 3000, 4500},
                                           ConnectCase{"Interrupted", "127.0.0.1", 1, 200,
                                                       NetworkFailure::Interrupted, 190, 1000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(ConnectFailure, EndsWithinItsBoundAndSaysWhy)
{
    Unanswering unanswering;
    // Cases where nothing listens use FreeLocalPort; the unanswering listener is still built in
    // every case.
    const uint16_t portNumber = GetParam().portKind == 0 ? FreeLocalPort() : unanswering.port;
    LineInterrupt interrupt;
    NetworkPort port;
    port.SetInterrupt(&interrupt);
    std::thread raiser;
    if (GetParam().interruptAfterMs >= 0)
        raiser = std::thread([&interrupt] {
            std::this_thread::sleep_for(std::chrono::milliseconds(GetParam().interruptAfterMs));
            interrupt.Raise();
        });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(port.Open({NetworkKind::RawBytes, GetParam().host, portNumber}));
    const long long took = MillisecondsSince(start);
    // The raiser must be joined before it is destroyed, because destroying a joinable std::thread
    // ends the program. It is joined after the timing, so the join is not counted.
    if (raiser.joinable())
        raiser.join();
    EXPECT_GE(took, GetParam().atLeastMs);
    EXPECT_LE(took, GetParam().atMostMs);
    EXPECT_EQ(port.Failure(), GetParam().failure);
    EXPECT_NE(port.Problem(), "");
    EXPECT_FALSE(port.IsOpen());
}

}  // namespace
