// The Qt window's side of bench/window-figures: how long its thread leaves input waiting
// while it polls a sensor, taken inside the program as the lateness of a 10 ms timer on the
// window's thread (Qt has no outside probe like Windows' WM_NULL; a late timer is a late
// keystroke or repaint alike).
//
//   bench-window-latency DEVICE [SECONDS]
//
// Shows the window on the display in DISPLAY, types DEVICE into "Serial Port" with parity
// None, waits for the first measurement, then samples for SECONDS (10 unless given) and prints
//   samples N, median M ms, worst W ms
// It prints figures and asserts nothing; exit status 1 only when no measurement came.
#include "main_window.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int PeriodMs = 10;

bool Measuring(const QLabel& text)
{
    return !text.text().isEmpty() && text.text() != "No sensor";
}

// How late each turn of a 10 ms timer came, over the given time, in milliseconds.
std::vector<double> TimerLateness(int forMs)
{
    std::vector<double> lateness;
    QElapsedTimer sincePrevious;
    QTimer sampler;
    sampler.setTimerType(Qt::PreciseTimer);
    sampler.setInterval(PeriodMs);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        lateness.push_back(std::max(0.0, sincePrevious.nsecsElapsed() / 1e6 - PeriodMs));
        sincePrevious.start();
    });
    QEventLoop loop;
    QTimer::singleShot(forMs, &loop, &QEventLoop::quit);
    sincePrevious.start();
    sampler.start();
    loop.exec();
    return lateness;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s DEVICE [SECONDS]\n", argv[0]);
        return 2;
    }
    const double seconds = argc == 3 ? std::atof(argv[2]) : 10;

    MainWindow window;
    window.findChild<QComboBox*>("parityList")->setCurrentIndex(0);
    window.findChild<QComboBox*>("portList")->setEditText(argv[1]);
    window.show();

    const auto* text = window.findChild<QLabel*>("measurementText");
    QDeadlineTimer deadline(10000);
    while (!Measuring(*text) && !deadline.hasExpired()) {
        QEventLoop wait;
        QTimer::singleShot(50, &wait, &QEventLoop::quit);
        wait.exec();
    }
    if (!Measuring(*text)) {
        std::fprintf(stderr, "bench-window-latency: no measurement from %s\n", argv[1]);
        return 1;
    }

    std::vector<double> lateness = TimerLateness(static_cast<int>(seconds * 1000));
    std::sort(lateness.begin(), lateness.end());
    std::printf("samples %zu, median %.2f ms, worst %.1f ms\n", lateness.size(),
                lateness.empty() ? 0.0 : lateness[lateness.size() / 2],
                lateness.empty() ? 0.0 : lateness.back());
    return 0;
}
