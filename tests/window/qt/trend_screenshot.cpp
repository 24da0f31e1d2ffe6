// Takes the picture of the Qt trend the README shows: a day of readings at one poll a second
// (tests/window/trend_readings.h: warming and cooling, a spike now and then, ten minutes
// without a sensor, a new address), the whole day shown, the cursor on the afternoon.
// scripts/screenshot runs it under Xvfb.
#include "trend_window.h"
#include "trend_canvas.h"
#include "trend_readings.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.png\n", argv[0]);
        return 2;
    }
    TrendSamples samples;
    // From 08:00 one day to 08:00 the next, so the axis shows where the day changes.
    AddDay(samples, TrendTestStart, 86'400);
    TrendWindow trend(nullptr, 1.0, samples);
    trend.resize(900, 600);
    trend.show();
    if (!QTest::qWaitForWindowExposed(&trend)) {
        std::fputs("the trend did not come up\n", stderr);
        return 1;
    }
    trend.findChild<QComboBox*>("trendSpanList")->setCurrentIndex(3);
    trend.Canvas().repaint();
    const LayoutRect plot = trend.Model().Plots()[0].plot;
    trend.Model().PointAt(plot.left + plot.width * 3 / 10);
    trend.Canvas().repaint();
    if (!trend.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
