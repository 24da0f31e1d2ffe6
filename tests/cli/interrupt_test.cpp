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
    // Requests the sensor may still see: a search's next probe can leave before the signal.
    std::size_t mayFollow;
    // Well inside the 556 ms a silent sensor is waited for at 1200 baud and the 200 ms pause;
    // a search stops before its next probe, after at most one answer time of 100 ms.
    std::chrono::milliseconds within;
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
    EXPECT_LT(took, c.within);
    EXPECT_LE(sensor->Requests().size(), requestsAtSignal + c.mayFollow);
    EXPECT_EQ("", run.out);
    EXPECT_EQ(c.addressAfter, sensor->Address());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Waits, InterruptTest,
    testing::Values(
        InterruptCase{"read waiting for a reply", {.baud = 1200, .fault = SensorFault::Silent},
                      {"read", "--baud", "1200"}, 4, SIGINT, 247, 0, 150ms},
        InterruptCase{"watch waiting for a reply", {.baud = 1200, .fault = SensorFault::Silent},
                      {"read", "--baud", "1200", "--watch"}, 4, SIGTERM, 247, 0, 150ms},
        InterruptCase{"set in the pause after a broadcast write",
                      {.baud = 1200, .fault = SensorFault::Silent},
                      {"set", "--baud", "1200", "--new-address", "10"}, 16, SIGINT, 10, 0, 150ms},
        InterruptCase{"find between probes", {.fault = SensorFault::Silent}, {"find"}, 4, SIGINT,
                      247, 1, 400ms}),
    CaseName<InterruptCase>);
// clang-format on

}  // namespace
