// How long the sensor search takes against the virtual sensor on a pseudo-terminal: a probe
// that meets silence at 1200 and at 38400 baud beside its formula (the request's wire time
// plus the answer time), the total time over that bound for a stretch of a sweep that finds
// nothing, that ratio carried over to the whole space, and the time to find a sensor at a
// few places in the order.
//
//   bench-search [--answer MS] [--skip-deep]
//
// A pseudo-terminal passes bytes at once whatever the speed, but the probe's answer time
// counts from when the request would have left a wire, so a probe costs the same there as
// on a real line.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "search_order.h"
#include "sensor_profiles.h"
#include "sensor_search.h"
#include "virtual_sensor.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned Bauds[] = {1200, 2400, 4800, 9600, 19200, 38400};
constexpr int Baud1200 = 0, Baud9600 = 3, Baud38400 = 5;
constexpr int None = 0, Even = 1, Odd = 2;

double SecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

struct Line {
    LinePort port;
    ModbusRtuMaster master{port, 1024, 1024};
    std::unique_ptr<VirtualSensor> sensor;

    bool Start(int address, int baudIndex, int parityIndex, bool answers)
    {
        SensorOptions options;
        options.address = static_cast<uint8_t>(address);
        options.baud = Bauds[baudIndex];
        options.parity = static_cast<uint8_t>(parityIndex);
        options.fault = answers ? SensorFault::None : SensorFault::Silent;
        // The port's parity code (0 none, 1 odd, 2 even) as the sensor's parity index.
        options.lineParity = [this] {
            const uint8_t code = port.ParityCode();
            return static_cast<uint8_t>(code == 1 ? Odd : code == 2 ? Even : None);
        };
        sensor = std::make_unique<VirtualSensor>(options);
        return sensor->Start();
    }
};

// Single probes that meet silence: each lasts the request's wire time plus the answer time.
void NoReply(int baudIndex, int parityIndex, unsigned answer)
{
    Line line;
    if (!line.Start(247, baudIndex, parityIndex, false) ||
        !line.port.Open(line.sensor->DevicePath().c_str()) ||
        !line.port.Configure(Bauds[baudIndex], parityIndex == Even ? 2 : parityIndex == Odd ? 1 : 0)) {
        std::printf("could not start the virtual sensor\n");
        return;
    }
    constexpr int Probes = 10;
    std::vector<double> ms;
    for (int i = 0; i < Probes; ++i) {
        const auto start = Clock::now();
        line.master.ProbeInputRegisters(247, 100, 2, answer);
        ms.push_back(1000 * SecondsBetween(start, Clock::now()));
    }
    std::sort(ms.begin(), ms.end());
    const SensorSettings guess{247, baudIndex, parityIndex};
    std::printf("a probe with no reply at %u baud, %s, answer %u ms: %.1f ms median (%.1f-%.1f) "
                "of %d, formula %.1f ms\n",
                Bauds[baudIndex], parityIndex == None ? "None" : parityIndex == Even ? "Even" : "Odd",
                answer, ms[Probes / 2], ms.front(), ms.back(), Probes,
                1000 * ProbeSeconds(guess, answer));
    line.port.Close();
}

// Probes of one baud rate and parity past the first part of the order, timed from the
// progress reports: the time from the first of them to the first probe after them.
void Overhead(unsigned answer)
{
    Line line;
    if (!line.Start(247, Baud9600, Even, false)) {
        std::printf("could not start the virtual sensor\n");
        return;
    }
    const SensorSettings current{247, Baud9600, Even};
    const std::vector<SensorSettings> order = SearchOrder(current);
    const SensorSettings first{2, Baud9600, Even};
    const SensorSettings after{2, Baud9600, None};
    Clock::time_point start{};
    Clock::time_point end{};
    long probes = 0;
    std::atomic<bool> stop{false};
    SensorSearch search(line.port, line.master);
    search.Run(
        {line.sensor->DevicePath(), current, answer, false}, stop,
        [&](const SearchProgress& p) {
            const SensorSettings& guess = p.tried;
            if (guess == first)
                start = Clock::now();
            if (start != Clock::time_point{} && end == Clock::time_point{})
                ++probes;
            if (guess == after) {
                end = Clock::now();
                --probes;
                stop = true;
            }
        },
        [](const FoundDevice&) {});
    const double measured = SecondsBetween(start, end);
    const double bound = probes * ProbeSeconds(first, answer);
    const double ratio = measured / bound;
    std::printf("sweep at 9600 baud, Even, %ld probes, answer %u ms: %.3f s, bound %.3f s\n",
                probes, answer, measured, bound);
    std::printf("  per probe %.2f ms over its wire and answer time; total over bound %.3f\n",
                1000.0 * (measured - bound) / probes, ratio);

    double full = 0;
    for (const SensorSettings& guess : order)
        full += 2 * ProbeSeconds(guess, answer);
    std::printf("  full space, both sweeps (%zu probes): bound %.1f s, expected %.1f s "
                "(%.1f min)\n",
                2 * order.size(), full, full * ratio, full * ratio / 60);
}

void TimeToFind(const char* what, int address, int baudIndex, int parityIndex, unsigned answer)
{
    Line line;
    if (!line.Start(address, baudIndex, parityIndex, true)) {
        std::printf("could not start the virtual sensor\n");
        return;
    }
    std::atomic<bool> stop{false};
    SensorSearch search(line.port, line.master);
    const auto start = Clock::now();
    Clock::time_point foundAt{};
    std::string text;
    long probes = 0;
    const SearchEnd end = search.Run(
        {line.sensor->DevicePath(), Baud9600, Even, 247, answer, false}, stop,
        [&](const SearchProgress& p) { probes = p.done + 1; },
        [&](const FoundDevice& device) {
            foundAt = Clock::now();
            text = device.text;
        });
    if (end != SearchEnd::Found) {
        std::printf("%s: not found\n", what);
        return;
    }
    std::printf("%s: %.3f s, %ld probes (%s)\n", what, SecondsBetween(start, foundAt), probes,
                text.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    // Line by line, so a run of minutes shows its figures as they come.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    unsigned answer = 100;
    bool deep = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--answer") == 0 && i + 1 < argc)
            answer = static_cast<unsigned>(std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--skip-deep") == 0)
            deep = false;
    }
    NoReply(Baud1200, Even, answer);
    NoReply(Baud38400, Even, answer);
    Overhead(answer);
    std::printf("time to find, starting from 9600 baud, Even, address 247, answer %u ms:\n",
                answer);
    TimeToFind("  at the current settings", 247, Baud9600, Even, answer);
    TimeToFind("  address 1, 1200 baud, Odd (last of the 247-and-1 probes)", 1, Baud1200, Odd,
               answer);
    if (deep)
        TimeToFind("  address 200, 1200 baud, None", 200, Baud1200, None, answer);
    return 0;
}
