// What the line monitor costs the window's thread on a busy line: the virtual sensor at
// 38400 baud polled on every 100 ms tick, the window thread's CPU time and its longest event
// with the monitor open, and the same with it closed for comparison.
//
//   bench-monitor [--seconds S]
//
// The monitor runs on Qt's offscreen platform unless QT_QPA_PLATFORM names another, so the
// drawing is real but nothing reaches a screen.
#include <QApplication>
#include <QTimer>

#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "monitor_window.h"
#include "frame_ring.h"
#include "line_worker.h"
#include "measurement_read.h"
#include "modbus_master.h"
#include "serial_port.h"
#include "sensor_profiles.h"
#include "virtual_sensor.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint8_t slave = 247;
constexpr uint32_t baud = 38400;
constexpr int evenParity = 1;
constexpr auto tick = std::chrono::milliseconds(100);

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double ThreadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Times every event the window's thread handles from the event loop; a redraw is the
// monitor's timer pulling the ring and the paint that follows, each one such event.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (depth++ > 0) {
            const bool handled = QApplication::notify(receiver, event);
            --depth;
            return handled;
        }
        const auto start = Clock::now();
        const bool handled = QApplication::notify(receiver, event);
        --depth;
        const double took = Milliseconds(Clock::now() - start);
        if (took > longestEventMs)
            longestEventMs = took;
        return handled;
    }

    double longestEventMs = 0;

private:
    int depth = 0;
};

struct Figures {
    double seconds = 0;
    double cpuMs = 0;
    uint64_t frames = 0;
    double longestEventMs = 0;
};

// Runs the window's event loop for the given time while the line goes on; the monitor, when
// given, is open for all of it.
Figures Watch(TimedApplication& app, const FrameRing& ring, double seconds, bool monitorOpen)
{
    std::unique_ptr<MonitorWindow> monitor;
    if (monitorOpen) {
        monitor = std::make_unique<MonitorWindow>(nullptr, 1.0, ring);
        monitor->show();
    }
    app.processEvents();
    app.longestEventMs = 0;
    const uint64_t framesBefore = ring.Written();
    const double cpuBefore = ThreadCpuMilliseconds();
    const auto start = Clock::now();
    QTimer::singleShot(static_cast<int>(seconds * 1000), &app, &QApplication::quit);
    app.exec();
    Figures figures;
    figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    figures.cpuMs = ThreadCpuMilliseconds() - cpuBefore;
    figures.frames = ring.Written() - framesBefore;
    figures.longestEventMs = app.longestEventMs;
    return figures;
}

void Print(const char* what, const Figures& f)
{
    std::printf("%-15s %6.1f s  %5llu frames  window thread %6.2f ms CPU/s  %6.3f ms CPU/frame"
                "  longest event %6.2f ms\n",
                what, f.seconds, static_cast<unsigned long long>(f.frames), f.cpuMs / f.seconds,
                f.frames > 0 ? f.cpuMs / f.frames : 0.0, f.longestEventMs);
}

bool ParseSeconds(int argc, char** argv, double& seconds)
{
    if (argc == 1)
        return true;
    if (argc != 3 || std::strcmp(argv[1], "--seconds") != 0)
        return false;
    seconds = std::atof(argv[2]);
    return seconds > 0;
}

}  // namespace

int main(int argc, char** argv)
{
    double seconds = 20;
    if (!ParseSeconds(argc, argv, seconds)) {
        std::fputs("usage: bench-monitor [--seconds S]\n", stderr);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);

    // Profile 2's poll is one request, so a poll fits in every tick: the busiest monitor.
    SensorOptions options;
    options.profile = 2;
    options.baud = baud;
    VirtualSensor sensor(options);
    if (!sensor.Start()) {
        std::fputs("bench-monitor: cannot start the virtual sensor\n", stderr);
        return 1;
    }
    FrameRing ring;
    SerialPort port;
    ModbusRtuMaster master(port, 1024, 1024);
    master.SetTap(&ring);
    if (!port.Open(sensor.DevicePath().c_str()) || !port.Configure(baud, ParityCodes[evenParity])) {
        std::fputs("bench-monitor: cannot open the sensor's line\n", stderr);
        return 1;
    }

    std::atomic<int> polls = 0;
    std::atomic<int> failed = 0;
    LineWorker worker([](std::exception_ptr) {});
    worker.SetCadence(
        [&] {
            MeasurementSlots values{};
            const int answered = ReadMeasurements(
                master, slave, Profile2Measurements, values,
                [](unsigned ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
            ++polls;
            if (answered != Profile2Measurements.requestsPerPoll)
                ++failed;
        },
        tick);
    worker.ResumeCadence();

    std::printf("virtual sensor %s, %u baud 8E1, profile 2 polled every %lld ms tick, %.0f s each\n",
                sensor.DevicePath().c_str(), baud, static_cast<long long>(tick.count()), seconds);
    const Figures closed = Watch(app, ring, seconds, false);
    const Figures open = Watch(app, ring, seconds, true);
    worker.Stop();
    port.Close();

    Print("monitor closed", closed);
    Print("monitor open", open);
    std::printf("polls %d, failed %d\n", polls.load(), failed.load());
    return failed == 0 ? 0 : 1;
}
