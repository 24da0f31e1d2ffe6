// The window against a slow virtual sensor: while polls run on the line's thread the event
// loop answers within a frame or two, and closing the window in the middle of a poll ends
// the program's line work at once and gives the port back.
#include "line_interrupt.h"
#include "modbus_master.h"
#include "main_window.h"
#include "serial_port.h"
#include "virtual_sensor.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>

namespace {

// The first poll comes about a second after the path is typed; with 150 ms replies a
// profile 1 poll takes about 850 ms.
constexpr int FirstMeasurementMs = 4000;
const QString Measured = "21.500    1.000    -2.000  ";

void TypePort(MainWindow& window, const VirtualSensor& sensor)
{
    QLineEdit* port = window.findChild<QComboBox*>("portList")->lineEdit();
    port->setFocus();
    port->selectAll();
    QTest::keyClicks(port, QString::fromStdString(sensor.DevicePath()));
}

// Milliseconds this thread has spent ready to run but waiting for a CPU: lateness that the
// machine's load causes, not the window. Zero where the kernel keeps no such count.
double WaitedForCpuMs()
{
    std::ifstream stats("/proc/thread-self/schedstat");
    long long runningNs = 0;
    long long waitingNs = 0;
    stats >> runningNs >> waitingNs;
    return waitingNs / 1e6;
}

struct Latency {
    double worst = 0;     // how long input or a repaint would have waited
    double worstOwn = 0;  // the same, less the time the thread waited for a CPU
};

// The lateness of a 10 ms timer over the given time.
Latency MeasureLatency(int forMs)
{
    Latency latency;
    QElapsedTimer sinceLast;
    double cpuWaitBefore = WaitedForCpuMs();
    QTimer sampler;
    sampler.setTimerType(Qt::PreciseTimer);
    sampler.setInterval(10);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const double late = sinceLast.nsecsElapsed() / 1e6 - 10;
        sinceLast.start();
        const double cpuWait = WaitedForCpuMs();
        latency.worst = std::max(latency.worst, late);
        latency.worstOwn = std::max(latency.worstOwn, late - (cpuWait - cpuWaitBefore));
        cpuWaitBefore = cpuWait;
    });
    // A loop of its own rather than QTest::qWait, which sleeps between its turns.
    QEventLoop loop;
    QTimer::singleShot(forMs, &loop, &QEventLoop::quit);
    sinceLast.start();
    sampler.start();
    loop.exec();
    return latency;
}

}  // namespace

class LineThreadTest : public QObject {
    Q_OBJECT

private slots:
    void eventLoopStaysResponsiveDuringPolls_data()
    {
        QTest::addColumn<unsigned>("replyDelayMs");
        QTest::newRow("prompt replies") << 0u;
        QTest::newRow("150 ms replies") << 150u;
    }

    void eventLoopStaysResponsiveDuringPolls()
    {
        QFETCH(unsigned, replyDelayMs);
        VirtualSensor sensor(SensorOptions{.replyDelayMs = replyDelayMs});
        QVERIFY(sensor.Start());
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TypePort(window, sensor);
        auto* text = window.findChild<QLabel*>("measurementText");
        QTRY_COMPARE_WITH_TIMEOUT(text->text(), Measured, FirstMeasurementMs);

        sensor.ClearRequests();
        const Latency latency = MeasureLatency(4000);
        qInfo("worst event loop latency %.1f ms with %u ms replies (%.1f ms without waits for a "
              "CPU)",
              latency.worst, replyDelayMs, latency.worstOwn);
        QVERIFY2(sensor.Requests().size() >= 6, "two polls or more ran meanwhile");
        // The goal is under one frame (16 ms) and the need under 50 ms; a shared machine
        // stalls a process now and then for tens of milliseconds on its own, so the bound is
        // wider, yet any wait for the line on this thread (a 200 ms pause, a 332 ms
        // time-out) still breaks it.
        QVERIFY2(latency.worstOwn < 100,
                 qPrintable(QString("the loop waited %1 ms").arg(latency.worstOwn)));
    }

    void closingDuringAPollEndsAtOnceAndFreesThePort()
    {
        // The technician closes the window the moment the first reply of a poll is out: the
        // pauses and two more requests are still to come. The close arrives the way a click
        // does, as an event for the window's thread, whatever that thread is doing.
        LineInterrupt closeClicked;
        std::atomic<std::chrono::steady_clock::rep> clickedAt{0};
        SensorOptions options{.replyDelayMs = 150};
        options.onRequest = [&](const SensorRequest&) {
            if (clickedAt.load() == 0) {
                clickedAt = std::chrono::steady_clock::now().time_since_epoch().count();
                closeClicked.Raise();
            }
        };
        VirtualSensor sensor(options);
        QVERIFY(sensor.Start());
        auto window = std::make_unique<MainWindow>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        // As in the program: the close box ends the event loop, then the window goes.
        QEventLoop loop;
        QSocketNotifier click(closeClicked.Fd(), QSocketNotifier::Read);
        connect(&click, &QSocketNotifier::activated, [&] {
            click.setEnabled(false);
            window->close();
            loop.quit();
        });
        TypePort(*window, sensor);
        QTimer::singleShot(FirstMeasurementMs, &loop, &QEventLoop::quit);
        loop.exec();
        window.reset();
        QVERIFY2(clickedAt.load() != 0, "no poll began");
        const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch() -
                                 std::chrono::steady_clock::duration(clickedAt.load()))
                                 .count();
        qInfo("the window was gone and its thread joined %lld ms after the close", ms);
        QVERIFY2(ms < 200, qPrintable(QString("took %1 ms").arg(ms)));

        // Nothing more goes out, and the port is free for another program at once.
        const size_t requests = sensor.Requests().size();
        QCOMPARE(requests, size_t(1));
        SerialPort other;
        QVERIFY(other.Open(sensor.DevicePath().c_str()));
        QTest::qWait(600);
        QCOMPARE(sensor.Requests().size(), requests);
    }
};

QTEST_MAIN(LineThreadTest)
#include "line_thread_test.moc"
