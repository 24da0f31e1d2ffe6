// The search against virtual sensors that hear only their own speed and parity, as real ones
// do: what it finds or says, that nothing but reads reaches the line, and the order it tries
// settings in.
#include "line_interrupt.h"
#include "sensor_search.h"

#include "search_order.h"
#include "virtual_sensor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int Baud1200 = 0, Baud2400 = 1, Baud9600 = 3, Baud19200 = 4, Baud38400 = 5;
constexpr int None = 0, Even = 1, Odd = 2;
constexpr unsigned Bauds[] = {1200, 2400, 4800, 9600, 19200, 38400};

// What happens to the line while the search runs.
enum class Event { None, StopAfter10, UnplugAfter10, PortBusy };

struct SensorAt {
    int profile;
    int address;
    int baudIndex;
    int parityIndex;
};

const SensorSettings Defaults{247, Baud9600, Even};
const std::vector<SensorSettings> FromDefaults{
    {247, Baud9600, Even}, {1, Baud9600, Even}, {247, Baud9600, None}, {1, Baud9600, None},
    {247, Baud9600, Odd},  {1, Baud9600, Odd},  {247, Baud19200, Even}};
const std::string Profile1Values = "21.500 1.000 -2.000";
const std::string Profile2Values = "1.25 0.00 655.35";

struct SearchCase {
    const char* name;
    SensorAt sensor;
    // Silent: it only listens, so the line is watched all the same.
    SensorFault fault = SensorFault::None;
    bool silentOnUnknownRegisters = false;
    // Heard and answered at a wire's pace rather than the pseudo-terminal's, this long after
    // the request's end on the wire.
    bool wirePaced = false;
    // Every request comes back first, as from a transceiver that hears itself.
    bool echo = false;
    unsigned replyDelayMs = 0;
    std::vector<LineNeighbour> neighbours{};
    SensorSettings current = Defaults;
    // Narrowed where a whole sweep would only cost time: the order's whole space is checked
    // without the line in search_order_test.
    SearchSpace space{};
    bool keepSearching = false;
    unsigned answerMilliseconds = 20;
    Event event = Event::None;
    SearchEnd end = SearchEnd::Found;
    std::vector<std::string> found{};  // the devices' lines, in order
    std::string endText{};             // the start of the text the technician reads
    std::vector<SensorSettings> firstGuesses = FromDefaults;
    long probes = 0;  // how many the search makes, where the case pins it down
};

// The fast baud rates, where a probe costs little more than its answer time.
const SearchSpace FastBauds{.baudIndexes = {Baud9600, Baud19200, Baud38400}};
const SearchSpace At9600{.baudIndexes = {Baud9600}};
const std::vector<SensorSettings> From9600(FromDefaults.begin(), FromDefaults.begin() + 6);

// Test names and failure messages show the case's name rather than its bytes.
void PrintTo(const SearchCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<SearchCase> Cases()
{
    const SensorAt atDefaults{1, 247, Baud9600, Even};
    return {
        {.name = "Profile1AtCurrentSettings",
         .sensor = atDefaults,
         .found = {"Address 247, 9600 baud, Even parity, profile 1: " + Profile1Values},
         .firstGuesses = {Defaults},
         .probes = 1},
        {.name = "Profile2AtCurrentSettings",
         .sensor = {2, 37, Baud19200, Odd},
         .current = {37, Baud19200, Odd},
         .found = {"Address 37, 19200 baud, Odd parity, profile 2: " + Profile2Values},
         .firstGuesses = {{37, Baud19200, Odd}}},
        {.name = "Address1At2400Odd",
         .sensor = {1, 1, Baud2400, Odd},
         .found = {"Address 1, 2400 baud, Odd parity, profile 1: " + Profile1Values},
         .probes = 30},
        {.name = "Address247At38400None",
         .sensor = {2, 247, Baud38400, None},
         .current = {1, Baud2400, Odd},
         .found = {"Address 247, 38400 baud, None parity, profile 2: " + Profile2Values},
         .firstGuesses = {{1, Baud2400, Odd}, {247, Baud9600, Even}, {1, Baud9600, Even}}},
        // At 1200 baud alone: the current settings lie outside, so 247 and 1 at each parity
        // come first, then every other address at Even, then at None up to 200.
        {.name = "Address200At1200NoneDeepInTheSweep",
         .sensor = {1, 200, Baud1200, None},
         .space = {.baudIndexes = {Baud1200}},
         .found = {"Address 200, 1200 baud, None parity, profile 1: " + Profile1Values},
         .firstGuesses = {{247, Baud1200, Even}, {1, Baud1200, Even}, {247, Baud1200, None}},
         .probes = 6 + 245 + 199},
        // A sensor at 1200 baud answers about 48 ms after the request's last byte: a wire's
        // 67 ms of request and 48 ms of silence are more than the answer time from Write's
        // return. Its late reply must neither be missed nor taken for the next request's.
        {.name = "Address1At1200NoneOnAWireWithinTheAnswerTime",
         .sensor = {1, 1, Baud1200, None},
         .wirePaced = true,
         .replyDelayMs = 48,
         .space = {.baudIndexes = {Baud1200}, .parityIndexes = {None}, .addresses = {1}},
         .answerMilliseconds = 100,
         .found = {"Address 1, 1200 baud, None parity, profile 1: " + Profile1Values},
         .firstGuesses = {{1, Baud1200, None}},
         .probes = 1},
        {.name = "Profile2SilentOnUnknownRegistersTakesTheSecondSweep",
         .sensor = {2, 247, Baud9600, Even},
         .silentOnUnknownRegisters = true,
         .space = At9600,
         .found = {"Address 247, 9600 baud, Even parity, profile 2: " + Profile2Values},
         .firstGuesses = From9600,
         .probes = 3 * 247 + 1},
        {.name = "StopInTheMiddle",
         .sensor = atDefaults,
         .fault = SensorFault::Silent,
         .event = Event::StopAfter10,
         .end = SearchEnd::Stopped,
         .endText = "Search stopped."},
        {.name = "UnplugInTheMiddle",
         .sensor = atDefaults,
         .fault = SensorFault::Silent,
         .event = Event::UnplugAfter10,
         .end = SearchEnd::PortGone,
         .endText = "The port went away."},
        {.name = "BusyPort",
         .sensor = atDefaults,
         .event = Event::PortBusy,
         .end = SearchEnd::OpenFailed,
         .endText = "Can not open serial port \"/dev/pts/",
         .firstGuesses = {}},
        // Nothing answers, so the shortest answer time changes nothing but the run time.
        {.name = "NoSensor",
         .sensor = atDefaults,
         .fault = SensorFault::Silent,
         .space = FastBauds,
         .answerMilliseconds = 1,
         .end = SearchEnd::NothingFound,
         .endText = "No sensor answered. Tried addresses 1 to 247 at 9600, 19200 and 38400 baud "
                    "with Even, None and Odd parity, reading input registers 100 and then 0",
         .probes = 2 * 3 * 3 * 247},
        {.name = "NarrowedToAddressesWithoutTheSensor",
         .sensor = atDefaults,
         .space = {.baudIndexes = {Baud9600}, .parityIndexes = {Even}, .addresses = {3, 1, 2}},
         .end = SearchEnd::NothingFound,
         .endText = "No sensor answered. Tried addresses 1 to 3 at 9600 baud with Even parity,",
         .firstGuesses = {{1, Baud9600, Even}, {2, Baud9600, Even}, {3, Baud9600, Even}},
         .probes = 2 * 3},
        // One reply and then silence (a stray frame, a late reply) is no device: the
        // confirming probe hears nothing, and the search goes on to the end.
        {.name = "AReplyHeardOnceIsNotListed",
         .sensor = atDefaults,
         .fault = SensorFault::AnswersOnce,
         .space = {.baudIndexes = {Baud9600}, .parityIndexes = {Even}, .addresses = {247, 1, 2}},
         .end = SearchEnd::NothingFound,
         .endText = "No sensor answered.",
         .firstGuesses = {{247, Baud9600, Even}, {1, Baud9600, Even}, {2, Baud9600, Even}},
         .probes = 2 * 3},
        {.name = "KeepSearchingListsEveryDeviceAndCollisions",
         .sensor = atDefaults,
         .neighbours = {{2, 5, 9600, None, {1.25, 0.0, 655.35}},
                        {1, 37, 9600, Odd, {1.0, 2.0, 3.0}},
                        {1, 37, 9600, Odd, {4.0, 5.0, 6.0}}},
         .space = At9600,
         .keepSearching = true,
         .found = {"Address 247, 9600 baud, Even parity, profile 1: " + Profile1Values,
                   "Address 5, 9600 baud, None parity, profile 2: " + Profile2Values,
                   "9600 baud, Odd parity: several devices answer at address 37"},
         .firstGuesses = From9600,
         .probes = 3 * 247},
        // Each probe's own request comes back before any reply: it is no device, and the
        // devices behind it, two of them at one address included, are told as without it.
        {.name = "ThroughAnAdapterThatEchoesEachDeviceAndCollisionAsWithout",
         .sensor = {1, 30, Baud9600, Even},
         .wirePaced = true,
         .echo = true,
         .neighbours = {{2, 5, 9600, None, {1.25, 0.0, 655.35}},
                        {1, 37, 9600, Odd, {1.0, 2.0, 3.0}},
                        {1, 37, 9600, Odd, {4.0, 5.0, 6.0}}},
         .space = {.baudIndexes = {Baud9600}, .addresses = {1, 2, 5, 30, 37}},
         .keepSearching = true,
         // The search's own default: a paced sensor on a loaded machine can miss 20 ms.
         .answerMilliseconds = 100,
         .found = {"Address 30, 9600 baud, Even parity, profile 1: " + Profile1Values,
                   "Address 5, 9600 baud, None parity, profile 2: " + Profile2Values,
                   "9600 baud, Odd parity: several devices answer at address 37"},
         .firstGuesses = {{1, Baud9600, Even}},
         .probes = 3 * 5},
    };
}

// The driver's parity code (0 none, 1 odd, 2 even) as a parity list index.
uint8_t ParityIndexOfCode(uint8_t code)
{
    return code == 1 ? Odd : code == 2 ? Even : None;
}

class SearchTest : public ::testing::TestWithParam<SearchCase> {
protected:
    std::vector<SensorRequest> Heard()
    {
        std::lock_guard lock(mutex);
        return heard;
    }

    LinePort port;

    ModbusRtuMaster master{port, 1024, 1024};
    std::mutex mutex;
    std::vector<SensorRequest> heard;  // every request on the line, at any settings
};

TEST_P(SearchTest, FindsReportsAndOnlyReads)
{
    const SearchCase& c = GetParam();
    SensorOptions options;
    options.profile = c.sensor.profile;
    options.address = static_cast<uint8_t>(c.sensor.address);
    options.baud = Bauds[c.sensor.baudIndex];
    options.parity = static_cast<uint8_t>(c.sensor.parityIndex);
    if (c.sensor.profile == 2)
        options.values = {1.25, 0.0, 655.35};
    options.fault = c.fault;
    options.silentOnUnknownRegisters = c.silentOnUnknownRegisters;
    options.wirePaced = c.wirePaced;
    options.echo = c.echo;
    options.replyDelayMs = c.replyDelayMs;
    options.neighbours = c.neighbours;
    options.lineParity = [this] { return ParityIndexOfCode(port.ParityCode()); };
    options.onLine = [this](const SensorRequest& request, unsigned) {
        std::lock_guard lock(mutex);
        heard.push_back(request);
    };
    auto sensor = std::make_unique<VirtualSensor>(options);
    ASSERT_TRUE(sensor->Start());
    const std::string path = sensor->DevicePath();

    SerialPort holder;
    if (c.event == Event::PortBusy) {
        ASSERT_TRUE(holder.Open(path.c_str()));
    }

    SearchSettings settings{path, c.current, c.answerMilliseconds,
                            c.keepSearching,
                            c.space};
    std::atomic<bool> stop{false};
    std::vector<SearchProgress> progress;
    std::vector<FoundDevice> found;
    SensorSearch search(port, master);
    const SearchEnd end = search.Run(
        settings, stop,
        [&](const SearchProgress& p) {
            progress.push_back(p);
            if (p.done == 10 && c.event == Event::StopAfter10)
                stop = true;
            if (p.done == 10 && c.event == Event::UnplugAfter10)
                sensor.reset();
        },
        [&](const FoundDevice& device) { found.push_back(device); });
    sensor.reset();

    EXPECT_EQ(c.end, end);
    EXPECT_FALSE(port.IsOpen());
    std::vector<std::string> texts;
    for (const FoundDevice& device : found)
        texts.push_back(device.text);
    EXPECT_EQ(c.found, texts);
    const std::string endText = SearchEndText(end, settings, search.OpenError());
    EXPECT_EQ(c.endText, endText.substr(0, c.endText.size()));
    if (c.event == Event::PortBusy) {
        EXPECT_NE(std::string::npos, endText.find("Another program holds the port.")) << endText;
    }

    const std::vector<SensorRequest> line = Heard();
    for (const SensorRequest& request : line) {
        EXPECT_TRUE(request.function == 3 || request.function == 4) << FormatRequest(request);
        EXPECT_NE(0, request.slave) << FormatRequest(request);
        if (!c.space.addresses.empty()) {
            EXPECT_TRUE(std::ranges::count(c.space.addresses, request.slave) == 1)
                << FormatRequest(request);
        }
    }
    if (c.event == Event::PortBusy) {
        EXPECT_TRUE(line.empty());
    }
    if (!c.firstGuesses.empty()) {
        ASSERT_FALSE(line.empty());
        const SensorRequest firstProbe{
            static_cast<uint8_t>(c.firstGuesses[0].address), 4, 100, 2, {}};
        EXPECT_EQ(firstProbe, line[0]);
    }
    if (c.event == Event::StopAfter10 || c.event == Event::UnplugAfter10) {
        // The probe under way when it happened is the last.
        EXPECT_EQ(11u, progress.size());
        EXPECT_LE(line.size(), 11u);
    }

    ASSERT_LE(c.firstGuesses.size(), progress.size());
    for (size_t i = 0; i < c.firstGuesses.size(); ++i) {
        const SensorSettings& tried = progress[i].tried;
        EXPECT_EQ(c.firstGuesses[i], tried) << "guess " << i;
        EXPECT_EQ(static_cast<long>(i), progress[i].done);
    }
    if (c.probes > 0) {
        EXPECT_EQ(c.probes, static_cast<long>(progress.size()));
    }
    if (!progress.empty()) {
        const auto sweep = static_cast<long>(SearchOrder(c.current, c.space).size());
        EXPECT_EQ(2 * sweep, progress[0].planned);
        if (progress.size() > 1) {
            EXPECT_GT(progress[0].secondsLeft, progress.back().secondsLeft);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SearchTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Closing the window or Ctrl-C raises the line's interrupt: the search ends at once, in the
// middle of identifying a sensor, and lists nothing it had not finished reading.
TEST(SearchInterruptTest, EndsAtOnceAndListsNothingHalfRead)
{
    LinePort port;
    ModbusRtuMaster master{port, 1024, 1024};
    SensorOptions options;
    options.lineParity = [&port] { return ParityIndexOfCode(port.ParityCode()); };
    VirtualSensor sensor(options);
    ASSERT_TRUE(sensor.Start());
    LineInterrupt interrupt;
    port.SetInterrupt(&interrupt);

    std::vector<FoundDevice> found;
    std::atomic<bool> stop{false};
    // Taken before the closer starts its sleep, so the search's time is never measured from
    // a moment after the sleep began.
    const auto start = std::chrono::steady_clock::now();
    std::thread closer([&] {
        // Past the two probes, within the identification's first 200 ms pause.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        interrupt.Raise();
    });
    const SearchEnd end =
        SensorSearch(port, master).Run({sensor.DevicePath(), {247, Baud9600, Even}, 20, false}, stop, {},
                               [&](const FoundDevice& device) { found.push_back(device); });
    const auto took = std::chrono::steady_clock::now() - start;
    closer.join();

    EXPECT_EQ(SearchEnd::Stopped, end);
    EXPECT_TRUE(found.empty());
    EXPECT_FALSE(port.IsOpen());
    EXPECT_GE(took, std::chrono::milliseconds(100));
    EXPECT_LT(took, std::chrono::milliseconds(190));
}

// What reports the search's progress belongs to the window and may throw; the port the search
// opened must not stay open behind the exception, or no tick could open it again.
TEST(SearchScopeTest, AReportThatThrowsLeavesThePortClosed)
{
    LinePort port;
    ModbusRtuMaster master{port, 1024, 1024};
    VirtualSensor sensor(SensorOptions{});
    ASSERT_TRUE(sensor.Start());
    std::atomic<bool> stop{false};
    const auto throwing = [](const SearchProgress&) { throw std::runtime_error("drawn badly"); };

    EXPECT_THROW(SensorSearch(port, master).Run({sensor.DevicePath(), {247, Baud9600, Even}, 20, false},
                                        stop, throwing, {}),
                 std::runtime_error);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_TRUE(port.Open(sensor.DevicePath().c_str()));
}

}  // namespace
