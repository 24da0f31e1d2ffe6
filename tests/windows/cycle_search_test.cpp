// The window's cycle and the sensor search, both plain C++, as Windows programs on the Win32
// port under Wine against a lent virtual sensor, at parity None (Wine's SetCommState on a
// pseudo-terminal refuses Even and Odd from the second call on).
#include "brokered_sensor.h"
#include "recording_window.h"
#include "search_order.h"
#include "sensor_search.h"
#include "port_path.h"
#include "tick_cycle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Baud9600 = 3, Baud19200 = 4, None = 0;

class LentSearch : public ::testing::Test {
protected:
    void Lend(const std::string& options)
    {
        sensor = std::make_unique<BrokeredSensor>(options);
        ASSERT_TRUE(sensor->Started());
    }
    std::unique_ptr<BrokeredSensor> sensor;
    LinePort port;
    ModbusRtuMaster master{port, 1024, 1024};
    SensorSearch search{port, master};
    std::atomic<bool> stop{false};
};

}  // namespace

TEST(Win32Cycle, TheTenthTickPollsTheSensorAndShowsItGreen)
{
    BrokeredSensor sensor;
    ASSERT_TRUE(sensor.Started());
    RecordingWindow window;
    window.portName = sensor.Port();
    window.parityIndex = None;
    TickCycle cycle;
    for (int tick = 0; tick < 10; ++tick)
        TickWith(cycle, window);
    ASSERT_FALSE(window.measurements.empty());
    EXPECT_EQ((ShownMeasurement{"21.500    1.000    -2.000  ", MeasurementGreen}),
              window.measurements.back());
    EXPECT_EQ(1, cycle.schedule.sensorProfile);
}

namespace {

// Notes when a function 16 frame has been handed to the port.
class WriteTap : public LineTap {
public:
    void Frame(FrameDirection direction, const uint8_t* bytes, int count) override
    {
        if (direction == FrameDirection::Sent && count > 1 && bytes[1] == 16)
            written = Clock::now();
    }
    Clock::time_point written{};
};

}  // namespace

// WriteFile completes once the driver has the bytes, long before a broadcast's 11 bytes are
// through a wire at 1200 baud (91.7 ms at parity None). The sensor can store only what it
// has heard, so the pause before the read-back runs from the frame's end on the wire.
TEST(Win32Cycle, ThePauseAfterABroadcastRunsFromItsEndOnTheWire)
{
    BrokeredSensor sensor("--baud 1200 --parity none");
    ASSERT_TRUE(sensor.Started());
    RecordingWindow window;
    window.portName = sensor.Port();
    window.baudIndex = window.baudNewIndex = 0;
    window.parityIndex = window.parityNewIndex = None;
    window.addressNew = 10;
    Clock::time_point paused{};
    TickCycle cycle([&paused](unsigned) { paused = Clock::now(); });
    WriteTap tap;
    cycle.line.master.SetTap(&tap);
    cycle.schedule.RequestSet();
    TickWith(cycle, window);
    ASSERT_NE(tap.written, Clock::time_point{});
    EXPECT_GE(paused - tap.written, std::chrono::milliseconds(85));
}

TEST_F(LentSearch, FindsASensorAtOtherSettingsAndNamesThem)
{
    // Address 1 at 19200 baud comes early in the order: the ends of the address range are
    // tried at every speed before any full sweep.
    Lend("--address 1 --baud 19200");
    std::vector<FoundDevice> found;
    const SearchEnd end =
        search.Run({sensor->Path(), {5, Baud9600, None}, 50, false}, stop,
                   [](const SearchProgress&) {}, [&](const FoundDevice& d) { found.push_back(d); });
    EXPECT_EQ(SearchEnd::Found, end);
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(1, found[0].settings.address);
    EXPECT_EQ(Baud19200, found[0].settings.baudIndex);
    EXPECT_EQ(1, found[0].profile);
    EXPECT_FALSE(port.IsOpen());
}

// The search's time over its bound (the request's wire time plus the answer time for each
// probe), on a stretch of probes that meet silence. WriteFile returns before the request is
// through on a wire, on a pseudo-terminal at once; the answer time runs from the wire's end
// all the same, so the probes spend the wire time too.
TEST_F(LentSearch, SilentProbesTakeLittleMoreThanTheirBound)
{
    Lend("--fault silent");
    constexpr unsigned answer = 100;
    constexpr long probes = 30;
    Clock::time_point first{}, last{};
    // Only None: under Wine a pseudo-terminal refuses Even and Odd from the second
    // SetCommState on, and a guess whose settings the port refuses ends without a probe.
    SearchSpace noParity;
    noParity.parityIndexes = {None};
    search.Run({sensor->Path(), {247, Baud9600, None}, answer, false, noParity}, stop,
               [&](const SearchProgress& p) {
                   if (p.done == 1)
                       first = Clock::now();
                   if (p.done == probes + 1) {
                       last = Clock::now();
                       stop = true;
                   }
               },
               [](const FoundDevice&) {});
    ASSERT_NE(last, Clock::time_point{});
    const SensorSettings guess{2, Baud9600, None};
    const double measured = std::chrono::duration<double>(last - first).count();
    const double bound = probes * ProbeSeconds(guess, answer);
    const double ratio = measured / bound;
    std::printf("%ld silent probes at 9600 None, answer %u ms: %.3f s, bound %.3f s, over bound "
                "%.3f\n",
                probes, answer, measured, bound, ratio);
    EXPECT_GE(ratio, 0.99);
    EXPECT_LE(ratio, 1.5);
}

TEST(Win32PortPath, ANameOpensInTheDeviceNamespaceAndAPathAsTyped)
{
    const struct {
        const char* typed;
        const char* opened;
    } cases[] = {
        {"COM5", "\\\\.\\COM5"},
        {"COM12", "\\\\.\\COM12"},  // beyond COM9 only the device namespace reaches
        {"\\\\.\\COM3", "\\\\.\\COM3"},
        {"\\\\?\\GLOBALROOT\\Device\\Serial0", "\\\\?\\GLOBALROOT\\Device\\Serial0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.opened, PortPath(c.typed)) << c.typed;
}
