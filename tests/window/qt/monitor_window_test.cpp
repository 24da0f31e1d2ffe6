// The line monitor's own bounds, apart from the window: how many rows it keeps open for long.
#include "monitor_window.h"

#include <QTest>
#include <QTreeWidget>

class MonitorWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Left open on a busy line, the monitor keeps the newest rows and the same number of
    // lines for Copy all, never every frame since it opened.
    void keepsTheNewestRowsOnly()
    {
        FrameRing ring;
        MonitorWindow monitor(nullptr, 1.0, ring);
        monitor.show();
        auto* rows = monitor.findChild<QTreeWidget*>("ListMonitorFrames");
        QVERIFY(rows != nullptr);

        // A frame's first two bytes number it, so the rows name the frames they show.
        const auto hex = [](int n) {
            return QString("%1 %2")
                .arg(n >> 8, 2, 16, QChar('0'))
                .arg(n & 0xFF, 2, 16, QChar('0'))
                .toUpper();
        };
        const auto lastRow = [rows] {
            const int count = rows->topLevelItemCount();
            return count > 0 ? rows->topLevelItem(count - 1)->text(3) : QString();
        };
        const int total = MonitorWindow::MaxRows + 1500;
        const int batch = 1000;  // within the ring, so no frame is lost between two pulls
        for (int sent = 0; sent < total;) {
            const int end = std::min(total, sent + batch);
            for (; sent < end; ++sent) {
                const uint8_t frame[2] = {static_cast<uint8_t>(sent >> 8),
                                          static_cast<uint8_t>(sent & 0xFF)};
                ring.Frame(FrameDirection::Received, frame, 2);
            }
            QTRY_COMPARE(lastRow(), hex(sent - 1));
            QCOMPARE(rows->topLevelItemCount(), std::min(sent, MonitorWindow::MaxRows));
        }
        QCOMPARE(rows->topLevelItem(0)->text(3), hex(total - MonitorWindow::MaxRows));
        QCOMPARE(monitor.AllText().count('\n'), MonitorWindow::MaxRows);
    }
};

QTEST_MAIN(MonitorWindowTest)
#include "monitor_window_test.moc"
