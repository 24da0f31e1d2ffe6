// Ctrl-C and SIGTERM: the program ends at once, by the signal, with the port closed and
// nothing more on the line, also in the middle of a wait for a reply or of a 200 ms pause.
#include "cli_fixture.h"

#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

using namespace std::chrono_literals;

struct InterruptCase {
    const char* name;
    SensorOptions sensor;  // at 1200 baud a silent sensor is waited for over half a second
    std::vector<std::string> arguments;  // the command, then what follows the port
    uint8_t signalAfter;                 // the function code of the request to interrupt
    int signal;
    uint8_t addressAfter;  // a write that went out went out whole
    // The one line told of the step cut short after its write went out (text or a part of
    // the JSON object); nullptr when nothing is to be printed.
    const char* stepLine = nullptr;
};

void PrintTo(const InterruptCase& c, std::ostream* os)
{
    *os << c.name;
}

class InterruptTest : public CliFixture, public testing::TestWithParam<InterruptCase> { };

TEST_P(InterruptTest, EndsAtOnceByTheSignalWithNothingMoreSent)
{
    const InterruptCase& c = GetParam();
    std::mutex mutex;
    std::condition_variable arrived;
    bool seen = false;
    SensorOptions options = c.sensor;
    options.onRequest = [&](const SensorRequest& request) {
        std::lock_guard lock(mutex);
        seen = seen || request.function == c.signalAfter;
        arrived.notify_all();
    };
    StartSensor(options);
    std::vector<std::string> rest(c.arguments.begin() + 1, c.arguments.end());
    CliProcess process(Arguments(c.arguments[0], rest));
    ASSERT_TRUE(process.Started());
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(arrived.wait_for(lock, std::chrono::seconds(10), [&] { return seen; }));
    }
    const std::size_t requestsAtSignal = sensor->Requests().size();

    const auto signalled = std::chrono::steady_clock::now();
    process.Signal(c.signal);
    const CliRun run = process.Finish(std::chrono::seconds(5));
    const auto took = std::chrono::steady_clock::now() - signalled;

    EXPECT_EQ(c.signal, run.signal);
    // Well inside the 556 ms a silent sensor is waited for at 1200 baud, the 200 ms pause
    // and the search's answer time of a second.
    EXPECT_LT(took, 150ms);
    EXPECT_EQ(requestsAtSignal, sensor->Requests().size());
    if (c.stepLine == nullptr) {
        EXPECT_EQ("", run.out);
    } else {
        ASSERT_EQ(1u, run.OutLines().size()) << run.out;
        EXPECT_NE(std::string::npos, run.OutLines()[0].find(c.stepLine)) << run.out;
    }
    EXPECT_EQ(c.addressAfter, sensor->Address());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Waits, InterruptTest,
    testing::Values(
        InterruptCase{"read waiting for a reply", {.baud = 1200, .fault = SensorFault::Silent},
                      {"read", "--baud", "1200"}, 4, SIGINT, 247},
        InterruptCase{"watch waiting for a reply", {.baud = 1200, .fault = SensorFault::Silent},
                      {"read", "--baud", "1200", "--watch"}, 4, SIGTERM, 247},
        InterruptCase{"set in the pause after a broadcast write",
                      {.baud = 1200, .fault = SensorFault::Silent},
                      {"set", "--baud", "1200", "--new-address", "10", "--force"}, 16, SIGINT, 10,
                      "address 247 -> 10: interrupted after the write was sent; the sensor may "
                      "have taken it"},
        InterruptCase{"set in JSON in the pause after a profile 2 write",
                      {.profile = 2, .baud = 1200},
                      {"set", "--baud", "1200", "--new-address", "10", "--json"}, 16, SIGTERM,
                      247,  // a profile 2 sensor moves at its power cycle
                      R"("verified":false,"readBack":null,"register":512,)"
                      R"("message":"interrupted after the write was sent; the sensor may have )"
                      R"(taken it","error":"interrupted after the write was sent; the sensor )"
                      R"(may have taken it"})"},
        InterruptCase{"set while polling, before any write", {.baud = 1200, .fault =
                      SensorFault::Silent},
                      {"set", "--baud", "1200", "--new-address", "10", "--force"}, 4, SIGINT, 247},
        InterruptCase{"find waiting for an answer", {.fault = SensorFault::Silent},
                      {"find", "--wait", "1000"}, 4, SIGINT, 247}),
    CaseName<InterruptCase>);
// clang-format on

}  // namespace
