// How much the network adds to a poll: the same virtual sensor read on its pseudo-terminal,
// and through ser2net on 127.0.0.1 over RFC 2217 and over raw TCP, with the port held open
// and with it opened, configured and closed around each poll as the tool's ticks do.
//   bench-network [--count N]
#include "line_port.h"
#include "modbus_master.h"
#include "ser2net_server.h"
#include "virtual_sensor.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Converts a clock duration to milliseconds as a double, so sub-millisecond poll times keep their
// fraction.
double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Takes a copy and sorts it, then returns the element at size/2: with an odd count that is the
// middle value, with an even count the upper of the two middle ones (four times give the third
// smallest), and 0 when there are none.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// One transaction per poll: slave 247, six input registers from 100, true when the master reports
// success.
bool Poll(ModbusRtuMaster& master)
{
    return master.ReadInputRegisters(247, 100, 6);
}

// Milliseconds per poll, median of count; negative when a poll failed.
double HeldOpen(const std::string& name, int count, LinePort& port)
{
    // The port belongs to the caller, so main can read the round trip and timeouts from it after
    // this run; the line is opened and configured once, outside the timed loop.
    ModbusRtuMaster master{port, 1024, 1024};
    if (!port.Open(name) || !port.Configure(9600, 2))
        return -1;
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        const auto start = Clock::now();
        if (!Poll(master))
            return -1;
        times.push_back(Milliseconds(Clock::now() - start));
    }
    port.Close();
    return Median(times);
}

double Reopened(const std::string& name, int count)
{
    LinePort port;
    ModbusRtuMaster master{port, 1024, 1024};
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        const auto start = Clock::now();
        // Each iteration times open, configure, poll and close together, and close runs even when
        // an earlier step failed.
        const bool ok = port.Open(name) && port.Configure(9600, 2) && Poll(master);
        port.Close();
        if (!ok)
            return -1;
        times.push_back(Milliseconds(Clock::now() - start));
    }
    return Median(times);
}

}  // namespace

int main(int argc, char** argv)
{
    int count = 200;
    // Only the exact form --count N changes the count; a value that atoi reads as 0 or less
    // becomes 1.
    if (argc == 3 && std::strcmp(argv[1], "--count") == 0)
        count = std::max(1, std::atoi(argv[2]));
    VirtualSensor sensor({});
    if (!sensor.Start()) {
        std::fprintf(stderr, "bench-network: the virtual sensor did not start\n");
        return 1;
    }
    Ser2netServer rfc2217(sensor.DevicePath(), true);
    Ser2netServer tcp(sensor.DevicePath(), false);
    if (!rfc2217.Start() || !tcp.Start()) {
        std::fprintf(stderr, "bench-network: ser2net did not start\n");
        return 1;
    }
    const struct {
        const char* what;
        std::string name;
    } lines[] = {{"pseudo-terminal", sensor.DevicePath()},
                 {"rfc2217 via ser2net", rfc2217.Url()},
                 {"tcp via ser2net", tcp.Url()}};
    std::printf("one poll (6 registers, 9600 8E1), median of %d, in ms\n", count);
    std::printf("%-22s %10s %10s %12s %14s\n", "line", "held open", "reopened", "round trip",
                "read allowance");
    for (const auto& line : lines) {
        LinePort port;
        // The held run must come first, because the round trip and timeouts below are read from
        // this same port after it.
        const double held = HeldOpen(line.name, count, port);
        const double reopened = Reopened(line.name, count);
        const double roundTrip =
            std::chrono::duration<double, std::milli>(port.RoundTrip()).count();
        // The read allowance is the port's read total constant minus the one PortTimeouts gives
        // for 9600 baud alone.
        const unsigned allowance =
            port.Timeouts().readTotalConstant - PortTimeouts::ForBaud(9600).readTotalConstant;
        std::printf("%-22s %10.2f %10.2f %12.3f %14u\n", line.what, held, reopened, roundTrip,
                    allowance);
    }
    return 0;
}
