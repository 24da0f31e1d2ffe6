// The window against a slow virtual sensor: while polls run on the line's thread the event
// loop answers within a frame or two, and closing the window in the middle of a poll ends
// the program's line work at once and gives the port back.
#include "line_interrupt.h"
#include "uFormMain.h"
#include "uPort.h"
#include "virtual_sensor.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>

namespace {

// The first poll comes about a second after the path is typed; with 150 ms replies a
// profile 1 poll takes about 850 ms.
constexpr int FirstMeasurementMs = 4000;
const QString Measured = "21.500    1.000    -2.000  ";

void TypePort(TFormMain& window, const VirtualSensor& sensor)
{
    QLineEdit* port = window.findChild<QComboBox*>("sComboBoxPortName")->lineEdit();
    port->setFocus();
    port->selectAll();
    QTest::keyClicks(port, QString::fromStdString(sensor.DevicePath()));
}

// The worst lateness of a 10 ms timer over the given time: how long input or a repaint
// would wait for the event loop.
qint64 WorstLatencyMs(int forMs)
{
    qint64 worst = 0;
    QElapsedTimer sinceLast;
    QTimer sampler;
    sampler.setTimerType(Qt::PreciseTimer);
    sampler.setInterval(10);
    QObject::connect(&sampler, &QTimer::timeout,
                     [&] { worst = std::max(worst, sinceLast.restart() - 10); });
    sinceLast.start();
    sampler.start();
    QTest::qWait(forMs);
    return worst;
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
        TFormMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TypePort(window, sensor);
        auto* text = window.findChild<QLabel*>("StaticTextMeasurement");
        QTRY_COMPARE_WITH_TIMEOUT(text->text(), Measured, FirstMeasurementMs);

        sensor.ClearRequests();
        const qint64 worst = WorstLatencyMs(4000);
        qInfo("worst event loop latency %lld ms with %u ms replies", worst, replyDelayMs);
        QVERIFY2(sensor.Requests().size() >= 6, "two polls or more ran meanwhile");
        QVERIFY2(worst < 50, qPrintable(QString("the loop waited %1 ms").arg(worst)));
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
        auto window = std::make_unique<TFormMain>();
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
        MyRs232Port other(1024, 1024);
        QVERIFY(other.Open(sensor.DevicePath().c_str()));
        QTest::qWait(600);
        QCOMPARE(sensor.Requests().size(), requests);
    }
};

QTEST_MAIN(LineThreadTest)
#include "line_thread_test.moc"
