// tarnwell-cli on a serial line over the network: the real ser2net serving the virtual
// sensor's pseudo-terminal, over RFC 2217 and over raw TCP. What differs between the two is
// whether the settings reach the far line; what must not differ is every command's result.
#include "cli_fixture.h"
#include "network_failure.h"
#include "scripted_tcp_server.h"
#include "ser2net_server.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr const char* Profile1Line = "profile 1: 21.500    1.000    -2.000  ";

class NetworkLine : public CliFixture {
protected:
    // The sensor, and ser2net serving its pseudo-terminal; the port's name for the program.
    std::string Serve(SensorOptions options, bool rfc2217)
    {
        StartSensor(std::move(options));
        server = std::make_unique<Ser2netServer>(sensor->DevicePath(), rfc2217);
        EXPECT_TRUE(server->Start());
        return server->Url();
    }

    std::vector<std::string> On(const std::string& command, const std::string& url,
                                std::vector<std::string> rest) const
    {
        rest.insert(rest.begin(), {command, url});
        return rest;
    }

    std::unique_ptr<Ser2netServer> server;
};

struct NetworkReadCase {
    const char* name;
    bool rfc2217;
    SensorOptions sensor;
    std::vector<std::string> arguments;  // after the port
    Outcome outcome;
};

void PrintTo(const NetworkReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class NetworkReadTest : public NetworkLine, public testing::TestWithParam<NetworkReadCase> { };

TEST_P(NetworkReadTest, ReadsAsOnALocalPortWhereTheFarLineRunsAtTheSettings)
{
    const NetworkReadCase& c = GetParam();
    const std::string url = Serve(c.sensor, c.rfc2217);
    ExpectOutcome(c.outcome, RunCli(On("read", url, c.arguments)));
}

// ser2net serves the line at 9600 baud, Even parity: over RFC 2217 the tool moves it to the
// baud rate asked for, over raw TCP it stays. 655.35 is 0xFFFF in hundredths, a byte the
// telnet stream must double.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Kinds, NetworkReadTest,
    testing::Values(
        NetworkReadCase{"rfc2217 at the server's settings", true, {}, {}, {0, {Profile1Line}, {}}},
        NetworkReadCase{"tcp at the server's settings", false, {}, {}, {0, {Profile1Line}, {}}},
        NetworkReadCase{"rfc2217 sets the far line to 19200", true, {.baud = 19200},
                 {"--baud", "19200"}, {0, {Profile1Line}, {}}},
        NetworkReadCase{"tcp leaves the far line at 9600", false, {.baud = 19200}, {"--baud", "19200"},
                 {3, {}, {"No sensor: No reply from address 247 at 19200 baud, Even parity."}}},
        NetworkReadCase{"rfc2217 with 0xFF in the reply", true,
                 {.profile = 2, .values = {1.25, 0, 655.35}}, {},
                 {0, {"profile 2: 1.25  0.00  655.35"}, {}}},
        NetworkReadCase{"tcp with 0xFF in the reply", false,
                 {.profile = 2, .values = {1.25, 0, 655.35}}, {},
                 {0, {"profile 2: 1.25  0.00  655.35"}, {}}}),
    CaseName<NetworkReadCase>);
// clang-format on

struct KindCase {
    const char* name;
    bool rfc2217;
    const char* told;  // how -v begins its words on the line
};

void PrintTo(const KindCase& c, std::ostream* os)
{
    *os << c.name;
}

class NetworkKindTest : public NetworkLine, public testing::TestWithParam<KindCase> { };

// -v says, before the frames, what the far side did with the settings.
TEST_P(NetworkKindTest, VerboseTellsWhatTheFarSideDidWithTheSettings)
{
    const KindCase& c = GetParam();
    const CliRun run = RunCli(On("read", Serve({}, c.rfc2217), {"-v"}));
    EXPECT_EQ(0, run.exitCode) << run.err;
    const Lines err = run.ErrLines();
    ASSERT_FALSE(err.empty());
    EXPECT_TRUE(err[0].starts_with(c.told)) << err[0];
    EXPECT_NE(std::string::npos, err[0].find("Round trip ")) << err[0];
}

// The address written and read back over the connection, the sensor at it after its power
// cycle, and the search finding it there.
TEST_P(NetworkKindTest, SetsAndFindsOverTheConnection)
{
    const CliRun set = RunCli(On("set", Serve({}, GetParam().rfc2217), {"--new-address", "10"}));
    EXPECT_EQ(0, set.exitCode) << set.err;
    EXPECT_EQ((Lines{"address 247 -> 10: written, read back 10",
                     "Success. Please power off and power on the sensor."}),
              set.OutLines());
    ASSERT_TRUE(sensor->Restart());
    EXPECT_EQ(10, sensor->Address());

    const auto start = std::chrono::steady_clock::now();
    const CliRun find = RunCli(
        On("find", server->Url(), {"--baud", "9600", "--parity", "even", "--address", "1-12", "--json"}));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(0, find.exitCode) << find.err;
    ASSERT_FALSE(find.OutLines().empty()) << find.err;
    const auto found = nlohmann::json::parse(find.OutLines().front());
    EXPECT_EQ(10, found["address"]) << find.out;
    // Nine silent addresses at the 100 ms answer time before it, with the round trip on a
    // loopback on top: well within ten seconds however busy the machine.
    EXPECT_LT(took, 10s);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NetworkKindTest,
                         testing::Values(KindCase{"rfc2217", true, "RFC 2217: the far side was set"},
                                         KindCase{"tcp", false, "Raw TCP: the gateway's own"}),
                         CaseName<KindCase>);

// A line that cannot be reached is a port that cannot be opened: exit status 2, in words
// that say what to check, within the connection's bounds.
TEST(NetworkUnreachableTest, ExitsTwoInWordsThatSayWhatToCheck)
{
    // A server that takes the connection and never answers the settings.
    ScriptedTcpServer mute([](const ScriptedTcpServer::Bytes&, ScriptedTcpServer::Bytes&) {
        return true;
    });
    ASSERT_TRUE(mute.Start());
    const struct {
        const char* what;
        std::string url;
        NetworkFailure failure;
    } cases[] = {
        {"nothing listens", "tcp://127.0.0.1:" + std::to_string(FreeLocalPort()),
         NetworkFailure::Refused},
        {"never acknowledges", "rfc2217://127.0.0.1:" + std::to_string(mute.Port()),
         NetworkFailure::NoAcknowledgement},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto start = std::chrono::steady_clock::now();
        const CliRun run = RunCli({"read", c.url});
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(2, run.exitCode);
        EXPECT_EQ("", run.out);
        EXPECT_EQ((Lines{"Can not reach the serial line at \"" + c.url + "\": " +
                         NetworkFailureWords(c.failure)}),
                  run.ErrLines());
        EXPECT_LT(took, 6s);
    }
}

class NetworkWatchTest : public NetworkLine, public testing::Test { };

// A gateway that goes away while read --watch polls: each poll says so and the watch goes
// on; once the server is back, the next poll connects again by itself and reads.
TEST_F(NetworkWatchTest, ReportsTheServerGoneAndReadsAgainOnceItIsBack)
{
    const std::string url = Serve({}, true);
    CliProcess watch(On("read", url, {"--watch", "--interval", "0.3", "--json"}));
    ASSERT_TRUE(watch.Started());
    ASSERT_TRUE(watch.AwaitOut("\"sensor\":true", 10s));
    server->Stop();
    ASSERT_TRUE(watch.AwaitOut("\"sensor\":false", 10s));
    ASSERT_TRUE(server->Start());
    EXPECT_TRUE(watch.AwaitOut("\"sensor\":true", 10s));
    watch.Signal(SIGINT);
    const CliRun run = watch.Finish(5s);
    // A poll under way when the server went finds it gone mid-exchange, a later one refused.
    const bool told = run.err.find(NetworkFailureWords(NetworkFailure::Dropped)) !=
            std::string::npos ||
        run.err.find(NetworkFailureWords(NetworkFailure::Refused)) != std::string::npos;
    EXPECT_TRUE(told) << run.err;
}

class NetworkCommissionTest : public NetworkLine, public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "network-commission-XXXXXX").string();
        ASSERT_NE(nullptr, mkdtemp(pattern.data()));
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

// Over RFC 2217 the line's new baud rate reaches the far line, so the sensor is verified at
// it after its power cycle, as on a local port.
TEST_F(NetworkCommissionTest, ASensorIsSetVerifiedAndRecordedOverRfc2217)
{
    const std::string url = Serve({}, true);
    CliProcess process(On("commission", url,
                          {"--first-address", "7", "--count", "1", "--new-baud", "38400",
                           "--new-parity", "none", "--record", (folder / "record.csv").string()}));
    ASSERT_TRUE(process.Started());
    ASSERT_TRUE(process.AwaitOut("Please power off and power on the sensor.", 20s));
    ASSERT_TRUE(sensor->Restart());
    const CliRun run = process.Finish(20s);
    EXPECT_EQ(0, run.exitCode) << run.err;
    ASSERT_FALSE(run.OutLines().empty());
    EXPECT_EQ("Commissioning ends: 1 verified, 0 not done.", run.OutLines().back());
    EXPECT_EQ(7, sensor->Address());
    EXPECT_EQ(38400u, sensor->Baud());
}

}  // namespace
