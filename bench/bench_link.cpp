// How fast the tool's Modbus master reads a sensor compared with libmodbus's own master
// on the same line, with the port held open and with it opened, configured and closed
// around every read as the window does; what opening and configuring alone cost, and how
// long the master waits for a byte that never comes.
//
//   bench-link [--device PATH] [--count N] [--rounds R]
//              [--only held|held-ring|reopen|libmodbus|libmodbus-reopen]
//
// Without a device it starts a virtual sensor of its own. Naming one measurement runs
// only that one, count transactions, so an instruction counter (valgrind --tool=callgrind)
// sees nothing else.
#include <modbus/modbus.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frame_ring.h"
#include "modbus_master.h"
#include "serial_port.h"
#include "virtual_sensor.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint8_t slave = 247;
constexpr uint16_t firstRegister = 100;
constexpr uint16_t quantity = 2;
constexpr uint32_t baud = 9600;
constexpr uint8_t evenParityCode = 2;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Transactions per second, or 0 when any transaction failed; with a tap, every frame goes to
// it as well, as the window's ring for the line monitor takes them.
double OursHeldOpen(const char* device, int count, LineTap* tap)
{
    SerialPort port;
    ModbusRtuMaster master(port, 1024, 1024);
    master.SetTap(tap);
    if (!port.Open(device) || !port.Configure(baud, evenParityCode))
        return 0;
    const auto start = Clock::now();
    bool ok = true;
    for (int i = 0; i < count && ok; ++i)
        ok = master.ReadInputRegisters(slave, firstRegister, quantity);
    const double seconds = SecondsSince(start);
    port.Close();
    return ok ? count / seconds : 0;
}

double OursHeldOpen(const char* device, int count)
{
    return OursHeldOpen(device, count, nullptr);
}

double OursHeldOpenIntoRing(const char* device, int count)
{
    FrameRing ring;
    return OursHeldOpen(device, count, &ring);
}

double OursReopened(const char* device, int count)
{
    SerialPort port;
    ModbusRtuMaster master(port, 1024, 1024);
    const auto start = Clock::now();
    bool ok = true;
    for (int i = 0; i < count && ok; ++i) {
        ok = port.Open(device) && port.Configure(baud, evenParityCode) &&
            master.ReadInputRegisters(slave, firstRegister, quantity);
        port.Close();
    }
    return ok ? count / SecondsSince(start) : 0;
}

// Mean microseconds of open, configure and close alone; negative on failure.
double OpenConfigureCloseUs(const char* device, int count)
{
    SerialPort port;
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        const bool ok = port.Open(device) && port.Configure(baud, evenParityCode);
        port.Close();
        if (!ok)
            return -1;
    }
    return SecondsSince(start) * 1e6 / count;
}

bool LibmodbusRead(modbus_t* modbus)
{
    uint16_t registers[quantity];
    return modbus_read_input_registers(modbus, firstRegister, quantity, registers) == quantity;
}

// libmodbus's own context for the line; connect opens and configures the device, close
// restores its settings and closes it.
modbus_t* NewLibmodbus(const char* device)
{
    modbus_t* modbus = modbus_new_rtu(device, static_cast<int>(baud), 'E', 8, 1);
    if (modbus != nullptr && modbus_set_slave(modbus, slave) != 0) {
        modbus_free(modbus);
        return nullptr;
    }
    return modbus;
}

double LibmodbusHeldOpen(const char* device, int count)
{
    modbus_t* modbus = NewLibmodbus(device);
    if (modbus == nullptr)
        return 0;
    double rate = 0;
    if (modbus_connect(modbus) == 0) {
        const auto start = Clock::now();
        bool ok = true;
        for (int i = 0; i < count && ok; ++i)
            ok = LibmodbusRead(modbus);
        if (ok)
            rate = count / SecondsSince(start);
        modbus_close(modbus);
    }
    modbus_free(modbus);
    return rate;
}

double LibmodbusReopened(const char* device, int count)
{
    modbus_t* modbus = NewLibmodbus(device);
    if (modbus == nullptr)
        return 0;
    const auto start = Clock::now();
    bool ok = true;
    for (int i = 0; i < count && ok; ++i) {
        ok = modbus_connect(modbus) == 0 && LibmodbusRead(modbus);
        modbus_close(modbus);
    }
    const double rate = ok ? count / SecondsSince(start) : 0;
    modbus_free(modbus);
    return rate;
}

// Milliseconds a read waits for the first byte of a reply that never comes; negative on
// failure to set up.
double OneByteTimeoutMs(int count)
{
    VirtualSensor silent({.fault = SensorFault::Silent});
    SerialPort port;
    ModbusRtuMaster master(port, 1024, 1024);
    if (!silent.Start() || !port.Open(silent.DevicePath().c_str()) ||
        !port.Configure(baud, evenParityCode)) {
        return -1;
    }
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i)
        master.ReadInputRegisters(slave, firstRegister, quantity);
    return SecondsSince(start) * 1e3 / count;
}

using Measurement = double (*)(const char* device, int count);

struct Contest {
    Measurement ours;
    Measurement libmodbus;
    std::vector<double> oursRates{};
    std::vector<double> libmodbusRates{};
    std::vector<double> ratios{};  // ours/libmodbus of each round

    // Both masters back to back, the one that goes first alternating from round to round,
    // so a busy moment of the shared machine or a warm cache favours neither.
    bool Round(const char* device, int count, bool oursFirst)
    {
        double oursRate = 0;
        double libmodbusRate = 0;
        if (oursFirst) {
            oursRate = ours(device, count);
            libmodbusRate = libmodbus(device, count);
        } else {
            libmodbusRate = libmodbus(device, count);
            oursRate = ours(device, count);
        }
        if (oursRate <= 0 || libmodbusRate <= 0)
            return false;
        oursRates.push_back(oursRate);
        libmodbusRates.push_back(libmodbusRate);
        ratios.push_back(oursRate / libmodbusRate);
        return true;
    }
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// "median (min-max)" of a contest's per-round ratios.
std::string RatioSummary(const std::vector<double>& ratios)
{
    const auto [least, most] = std::minmax_element(ratios.begin(), ratios.end());
    char text[64];
    std::snprintf(text, sizeof text, "%.2f (%.2f-%.2f)", Median(ratios), *least, *most);
    return text;
}

// The measurements --only can name.
Measurement MeasurementNamed(const std::string& name)
{
    const struct {
        const char* name;
        Measurement measure;
    } measurements[] = {{"held", OursHeldOpen},
                        {"held-ring", OursHeldOpenIntoRing},
                        {"reopen", OursReopened},
                        {"libmodbus", LibmodbusHeldOpen},
                        {"libmodbus-reopen", LibmodbusReopened}};
    for (const auto& m : measurements) {
        if (name == m.name)
            return m.measure;
    }
    return nullptr;
}

constexpr const char* usage = "usage: bench-link [--device PATH] [--count N] [--rounds R]\n"
                              "                  [--only held|held-ring|reopen|libmodbus|"
                              "libmodbus-reopen]\n";

struct Arguments {
    std::string device;
    int count = 2000;
    int rounds = 9;
    std::string only;
};

bool ParseArguments(int argc, char** argv, Arguments& arguments)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--device") {
            arguments.device = argv[i + 1];
        } else if (option == "--count") {
            arguments.count = std::atoi(argv[i + 1]);
        } else if (option == "--rounds") {
            arguments.rounds = std::atoi(argv[i + 1]);
        } else if (option == "--only") {
            arguments.only = argv[i + 1];
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && arguments.count > 0 && arguments.rounds > 0 &&
        (arguments.only.empty() || MeasurementNamed(arguments.only) != nullptr);
}

}  // namespace

int main(int argc, char** argv)
{
    Arguments arguments;
    if (!ParseArguments(argc, argv, arguments)) {
        std::fputs(usage, stderr);
        return 2;
    }
    VirtualSensor sensor({});
    if (arguments.device.empty()) {
        if (!sensor.Start()) {
            std::fputs("bench-link: cannot start the virtual sensor\n", stderr);
            return 1;
        }
        arguments.device = sensor.DevicePath();
    }
    const char* path = arguments.device.c_str();
    if (!arguments.only.empty())
        return MeasurementNamed(arguments.only)(path, arguments.count) > 0 ? 0 : 1;

    const int perRound = std::max(1, arguments.count / arguments.rounds);
    std::printf("device %s, %d rounds of %d read transactions per master (slave 247, input "
                "registers 100, quantity 2, 9600 8E1)\n",
                path, arguments.rounds, perRound);
    Contest held{OursHeldOpen, LibmodbusHeldOpen};
    Contest reopened{OursReopened, LibmodbusReopened};
    for (int round = 0; round < arguments.rounds; ++round) {
        const bool oursFirst = round % 2 == 0;
        if (!held.Round(path, perRound, oursFirst) || !reopened.Round(path, perRound, oursFirst)) {
            std::fprintf(stderr, "bench-link: a transaction failed in round %d\n", round + 1);
            return 1;
        }
    }
    std::printf("ours, held open:                     %.0f transactions/s (median)\n",
                Median(held.oursRates));
    std::printf("libmodbus, held open:                %.0f transactions/s (median)\n",
                Median(held.libmodbusRates));
    std::printf("ours, open+configure+close each:     %.0f transactions/s (median)\n",
                Median(reopened.oursRates));
    std::printf("libmodbus, connect+close each:       %.0f transactions/s (median)\n",
                Median(reopened.libmodbusRates));
    std::printf("open+configure+close, mean:          %.1f us\n",
                OpenConfigureCloseUs(path, perRound));
    std::printf("one-byte time-out at 9600, mean:     %.1f ms\n", OneByteTimeoutMs(3));
    // Transactions per second over transactions per second: above 1, ours is faster.
    std::printf("ratio ours/libmodbus held open %s, reopened %s\n",
                RatioSummary(held.ratios).c_str(), RatioSummary(reopened.ratios).c_str());
    return 0;
}
