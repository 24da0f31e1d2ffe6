// The trend's figures for a day at one poll a second (86,400 readings of three values): the
// memory the samples take, and how long a repaint of the Qt trend takes at a large size,
// the model's layout and QPainter's drawing together, as the window repaints after each
// poll. Each is given as the thread's CPU time, which a machine shared with other work
// leaves as it is, and as wall time. Prints figures and asserts nothing.
//
//   bench-trend [WIDTH HEIGHT [REPAINTS]]   (1920 1080 30 unless given; QT_QPA_PLATFORM=offscreen
//                                            needs no display)
#include "trend_window.h"
#include "trend_canvas.h"
#include "trend_readings.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

// Resident memory, from the kernel's own count.
double ResidentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4096.0 / (1 << 20);
}

double CpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct Timed {
    std::vector<double> cpu, wall;

    template <class Work> void operator()(Work work)
    {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = CpuMs();
        work();
        cpu.push_back(CpuMs() - cpuStart);
        wall.push_back(timer.nsecsElapsed() / 1e6);
    }
};

void Report(const std::string& what, Timed timed)
{
    std::ranges::sort(timed.cpu);
    std::ranges::sort(timed.wall);
    const std::size_t n = timed.cpu.size();
    std::printf("%-20s CPU median %.2f ms, worst %.2f ms; wall median %.2f ms, worst %.2f ms "
                "(%zu)\n",
                what.c_str(), timed.cpu[n / 2], timed.cpu.back(), timed.wall[n / 2],
                timed.wall.back(), n);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const int width = argc > 2 ? std::atoi(argv[1]) : 1920;
    const int height = argc > 2 ? std::atoi(argv[2]) : 1080;
    const int repaints = argc > 3 ? std::atoi(argv[3]) : 30;

    const double before = ResidentMegabytes();
    TrendSamples samples;
    AddDay(samples, TrendTestStart, 86'400);
    std::printf("samples %zu, held %.2f MB, resident growth %.2f MB\n", samples.Count(),
                samples.Bytes() / double(1 << 20), ResidentMegabytes() - before);

    TrendWindow trend(nullptr, 1.0, samples);
    trend.show();
    TrendCanvas& canvas = trend.Canvas();
    // The canvas at the size asked, the row of controls above it.
    trend.resize(width, height + (trend.height() - canvas.height()));
    QApplication::processEvents();
    std::printf("canvas %d x %d\n", canvas.width(), canvas.height());

    for (const int span : {3, 2}) {
        trend.Model().SetSpan(span);
        Timed layout, repaint;
        for (int i = 0; i < repaints; ++i) {
            layout([&] { trend.Model().Layout(canvas.Metrics()); });
            repaint([&] { canvas.repaint(); });
        }
        const std::string name = TrendSpanTexts[span];
        Report(name + ": layout", layout);
        Report(name + ": repaint", repaint);
    }
    return 0;
}
