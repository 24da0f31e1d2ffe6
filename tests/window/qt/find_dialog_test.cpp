// The "Find sensor" dialog driven through the main window: its controls, a sensor found and
// taken over into the window, Stop and "Search again", a port that cannot be opened, the
// polls held back while the search has the line, and closing it at any moment without
// touching a tick.
#include "find_dialog.h"
#include "message_box_closer.h"
#include "modbus_master.h"
#include "serial_port.h"
#include "named_control.h"
#include "port_failure.h"
#include "main_window.h"
#include "virtual_sensor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

void TypePort(MainWindow& window, const std::string& path)
{
    QLineEdit* port = Find<QComboBox>(window, "portList")->lineEdit();
    port->setFocus();
    port->selectAll();
    QTest::keyClicks(port, QString::fromStdString(path));
}

FindDialog* OpenFind(MainWindow& window)
{
    QTest::mouseClick(Find<QPushButton>(window, "findButton"), Qt::LeftButton);
    return window.findChild<FindDialog*>();
}

// Every request that reaches the sensor's line, at any speed, whoever it is for.
struct LineLog {
    std::mutex mutex;
    std::vector<SensorRequest> requests;

    void Hear(const SensorRequest& request)
    {
        std::lock_guard lock(mutex);
        requests.push_back(request);
    }
    std::vector<SensorRequest> Heard()
    {
        std::lock_guard lock(mutex);
        return requests;
    }
    size_t Count() { return Heard().size(); }
};

SensorOptions Logged(SensorOptions options, LineLog& log)
{
    options.onLine = [&log](const SensorRequest& request, unsigned) { log.Hear(request); };
    return options;
}

// The seconds in "about 2 min 5 s left".
int SecondsLeft(const QString& status)
{
    const QRegularExpressionMatch m =
        QRegularExpression("about (?:(\\d+) h )?(?:(\\d+) min ?)?(?:(\\d+) s)? left").match(status);
    if (!m.hasMatch())
        return -1;
    return m.captured(1).toInt() * 3600 + m.captured(2).toInt() * 60 + m.captured(3).toInt();
}

const SensorRequest ProbeAtDefaults{247, 4, 100, 2, {}};

using Clock = std::chrono::steady_clock;

long long MillisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

// When the dialog is closed, relative to what is on the line.
enum class Moment {
    PollInFlight,       // a poll has sent its first request; its search job waits behind it
    SetInFlight,        // a Set's broadcast write is out, its pause and read-back to come
    MidProbe,           // the search waits for the answer to its first probe
    MidIdentification,  // the search reads a device it found, the poll's reads with pauses
    AfterSearch,        // the search has ended and listed the sensor
};

// Counts the requests after it is armed, and notes when the one it waits for arrived, on
// the sensor's thread; the window's thread only reads the atomics.
struct RequestWatch {
    std::atomic<bool> armed{false};
    std::atomic<int> seen{0};
    std::atomic<int> waitFor{1};  // the nth request after arming is the moment
    std::atomic<bool> reached{false};
    std::atomic<Clock::rep> lastAt{0};  // the latest request's arrival

    void Hear(const SensorRequest&)
    {
        lastAt = Clock::now().time_since_epoch().count();
        if (armed && ++seen == waitFor)
            reached = true;
    }
    void Arm(int nth)
    {
        seen = 0;
        reached = false;
        waitFor = nth;
        armed = true;
    }
    Clock::time_point LastAt() const { return Clock::time_point(Clock::duration(lastAt)); }
};

// Turns the window's event loop until the moment, a millisecond at a time: the moments
// last tens of milliseconds, shorter than QTRY's steps.
bool AwaitMoment(const RequestWatch& watch, int withinMs)
{
    const auto until = Clock::now() + std::chrono::milliseconds(withinMs);
    while (!watch.reached && Clock::now() < until) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return watch.reached;
}

}  // namespace

class FindDialogTest : public QObject {
    Q_OBJECT

private:
    void Show(MainWindow& window)
    {
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

private slots:
    void buttonSitsBesideThePortList()
    {
        MainWindow window;
        auto* button = Find<QPushButton>(window, "findButton");
        QCOMPARE(button->text(), QString("Find sensor..."));
        for (QWidget* other : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other != button && !other->isWindow())
                QVERIFY2(!other->geometry().intersects(button->geometry()),
                         qPrintable(other->objectName()));
        }
        QVERIFY(window.rect().contains(button->geometry()));
    }

    void controlsAndDefaults()
    {
        MainWindow window;
        Show(window);
        TypePort(window, MissingPort);
        FindDialog* dialog = OpenFind(window);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QString("Find sensor"));
        QVERIFY(dialog->isModal());

        auto* wait = Find<QSpinBox>(*dialog, "findAnswerTimeField");
        QCOMPARE(wait->value(), 100);
        QCOMPARE(wait->minimum(), 20);
        QCOMPARE(wait->maximum(), 1000);
        auto* all = Find<QCheckBox>(*dialog, "findKeepSearchingBox");
        QCOMPARE(all->text(), QString("Keep searching after the first"));
        QVERIFY(!all->isChecked());
        QCOMPARE(Find<QPushButton>(*dialog, "findUseButton")->text(), QString("Use"));
        QVERIFY(!Find<QPushButton>(*dialog, "findUseButton")->isEnabled());
        QCOMPARE(Find<QPushButton>(*dialog, "findCloseButton")->text(), QString("Close"));
        Find<QProgressBar>(*dialog, "findProgress");
        Find<QListWidget>(*dialog, "findFoundList");

        // Every control inside the dialog, none over another, every text whole.
        const QList<QWidget*> controls =
            dialog->findChildren<QWidget*>(QRegularExpression("^find"), Qt::FindDirectChildrenOnly);
        QCOMPARE(controls.size(), 9);
        for (QWidget* control : controls) {
            QVERIFY2(dialog->rect().contains(control->geometry()),
                     qPrintable(control->objectName()));
            for (QWidget* other : controls) {
                if (other != control)
                    QVERIFY2(!other->geometry().intersects(control->geometry()),
                             qPrintable(control->objectName() + " " + other->objectName()));
            }
        }
        QVERIFY(all->sizeHint().width() <= all->width());
        // The longest status, whole, in whatever font stands in for Tahoma.
        auto* status = Find<QLabel>(*dialog, "findStatusText");
        const QString nothing = QString::fromStdString(
            SearchEndText(SearchEnd::NothingFound, {MissingPort, 3, 1, 247, 1000}, 0));
        const QRect needed = QFontMetrics(status->font())
                                 .boundingRect(status->contentsRect(), Qt::TextWordWrap, nothing);
        QVERIFY2(needed.height() <= status->contentsRect().height(),
                 qPrintable(QString("%1 of %2").arg(needed.height()).arg(status->height())));
        QTRY_COMPARE(Find<QPushButton>(*dialog, "findStopButton")->text(), QString("Search again"));
        QTest::mouseClick(Find<QPushButton>(*dialog, "findCloseButton"), Qt::LeftButton);
    }

    void openFailureSaysWhy_data()
    {
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << false << QString::fromStdString(OpenFailureReason(ENOENT));
        QTest::newRow("busy") << true << QString("Another program holds the port.");
    }

    void openFailureSaysWhy()
    {
        QFETCH(bool, busy);
        QFETCH(QString, reason);
        LineLog log;
        VirtualSensor sensor(Logged({}, log));
        QVERIFY(sensor.Start());
        SerialPort holder;
        std::string path = MissingPort;
        if (busy) {
            path = sensor.DevicePath();
            QVERIFY(holder.Open(path.c_str()));
        }
        MainWindow window;
        Show(window);
        TypePort(window, path);
        FindDialog* dialog = OpenFind(window);

        auto* status = Find<QLabel>(*dialog, "findStatusText");
        QTRY_COMPARE(Find<QPushButton>(*dialog, "findStopButton")->text(), QString("Search again"));
        QVERIFY2(status->text().startsWith(
                     QString("Can not open serial port \"%1\". ").arg(path.c_str())),
                 qPrintable(status->text()));
        QVERIFY2(status->text().endsWith(reason), qPrintable(status->text()));
        QCOMPARE(Find<QListWidget>(*dialog, "findFoundList")->count(), 0);
        QVERIFY(!Find<QPushButton>(*dialog, "findUseButton")->isEnabled());
        QCOMPARE(log.Count(), size_t(0));
        QTest::keyClick(dialog, Qt::Key_Escape);
    }

    // A sensor away from the window's settings at every count: address, baud rate, the
    // parity the current group shows, and the profile the detector is on.
    void findsAndUsesSensor()
    {
        LineLog log;
        SensorOptions options;
        options.address = 1;
        options.baud = 19200;
        options.parity = 1;
        VirtualSensor sensor(Logged(options, log));
        QVERIFY(sensor.Start());

        MainWindow window;
        Show(window);
        Find<QComboBox>(window, "parityList")->setCurrentIndex(0);
        Find<QComboBox>(window, "newBaudList")->setCurrentIndex(0);
        Find<QComboBox>(window, "newParityList")->setCurrentIndex(2);
        Find<QSpinBox>(window, "newAddressField")->setValue(5);
        TypePort(window, sensor.DevicePath());
        // The first poll at 9600 baud goes unanswered and turns the detector to profile 2,
        // so only taking the profile found over brings the green measurements at once.
        QTRY_VERIFY_WITH_TIMEOUT(window.Model().Schedule().sensorProfile == 2, 3000);

        const size_t beforeSearch = log.Count();
        FindDialog* dialog = OpenFind(window);
        auto* list = Find<QListWidget>(*dialog, "findFoundList");
        QTRY_COMPARE_WITH_TIMEOUT(list->count(), 1, 5000);
        QCOMPARE(list->item(0)->text(),
                 QString("Address 1, 19200 baud, Even parity, profile 1: 21.500 1.000 -2.000"));
        QCOMPARE(list->currentRow(), 0);
        QVERIFY(Find<QPushButton>(*dialog, "findUseButton")->isEnabled());
        QTRY_COMPARE(Find<QPushButton>(*dialog, "findStopButton")->text(), QString("Search again"));
        QCOMPARE(Find<QLabel>(*dialog, "findStatusText")->text(),
                 QString("Select a device and press Use."));

        // The current settings first, and nothing but reads.
        const std::vector<SensorRequest> heard = log.Heard();
        QVERIFY(heard.size() > beforeSearch);
        QCOMPARE(heard[beforeSearch], ProbeAtDefaults);
        for (const SensorRequest& request : heard)
            QVERIFY2(request.function == 4 || request.function == 3,
                     FormatRequest(request).c_str());

        // The dialog still open: a poll would be due within a second.
        QTest::qWait(1300);
        QCOMPARE(log.Count(), heard.size());

        QPointer<FindDialog> watched(dialog);
        QTest::mouseClick(Find<QPushButton>(*dialog, "findUseButton"), Qt::LeftButton);
        QTRY_VERIFY(watched.isNull());
        for (const char* name : {"baudList", "newBaudList"})
            QCOMPARE(Find<QComboBox>(window, name)->currentText(), QString("19200"));
        for (const char* name : {"parityList", "newParityList"})
            QCOMPARE(Find<QComboBox>(window, name)->currentText(), QString("Even"));
        for (const char* name : {"addressField", "newAddressField"})
            QCOMPARE(Find<QSpinBox>(window, name)->value(), 1);

        // The detector as after a good poll with the profile found, so the first poll asks
        // the sensor's own registers and shows green.
        QTRY_COMPARE(window.Model().Schedule().sensorProfile, 1);
        QCOMPARE(window.Model().Schedule().presenceCount, 5);
        QTRY_VERIFY_WITH_TIMEOUT(log.Count() > heard.size(), 1500);
        QCOMPARE(log.Heard()[heard.size()], (SensorRequest{1, 4, 100, 2, {}}));
        auto* text = Find<QLabel>(window, "measurementText");
        QTRY_COMPARE_WITH_TIMEOUT(text->text(), QString("21.500    1.000    -2.000  "), 1500);
        QCOMPARE(text->palette().color(text->foregroundRole()), QColor(0, 128, 0));
    }

    // Stop ends the search and the line falls quiet, no poll included; "Search again" takes
    // the dialog's present answer time; closing mid-search waits for the search to let go
    // of the port, and the polls come back.
    void stopSearchAgainAndClose()
    {
        LineLog log;
        SensorOptions options;
        options.fault = SensorFault::Silent;
        VirtualSensor sensor(Logged(options, log));
        QVERIFY(sensor.Start());
        MainWindow window;
        Show(window);
        TypePort(window, sensor.DevicePath());

        FindDialog* dialog = OpenFind(window);
        auto* stop = Find<QPushButton>(*dialog, "findStopButton");
        auto* status = Find<QLabel>(*dialog, "findStatusText");
        auto* progress = Find<QProgressBar>(*dialog, "findProgress");
        QTRY_VERIFY(progress->value() >= 2);
        QVERIFY2(status->text().startsWith("9600 baud, "), qPrintable(status->text()));
        const int leftAt100Ms = SecondsLeft(status->text());
        QCOMPARE(stop->text(), QString("Stop"));
        QTest::mouseClick(stop, Qt::LeftButton);
        QTRY_COMPARE(stop->text(), QString("Search again"));
        QCOMPARE(status->text(), QString("Search stopped."));
        const size_t afterStop = log.Count();
        QTest::qWait(1300);
        QCOMPARE(log.Count(), afterStop);

        Find<QSpinBox>(*dialog, "findAnswerTimeField")->setValue(20);
        QTest::mouseClick(stop, Qt::LeftButton);
        QCOMPARE(stop->text(), QString("Stop"));
        QTRY_VERIFY(log.Count() > afterStop + 2);
        QCOMPARE(log.Heard()[afterStop], ProbeAtDefaults);
        QTRY_VERIFY(SecondsLeft(status->text()) > 0);
        const int leftAt20Ms = SecondsLeft(status->text());
        QVERIFY2(leftAt20Ms * 2 < leftAt100Ms,
                 qPrintable(QString("%1 s, %2 s").arg(leftAt20Ms).arg(leftAt100Ms)));

        QPointer<FindDialog> watched(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(watched.isNull(), 1000);
        SerialPort other;
        QVERIFY(other.Open(sensor.DevicePath().c_str()));
        other.Close();
        const size_t afterClose = log.Count();
        QTRY_VERIFY_WITH_TIMEOUT(log.Count() > afterClose, 2500);
    }

    // The dialog uses the window's line thread, call queue and port: closing the window
    // mid-search takes the dialog while the window is still whole, ends the search at once,
    // and gives the port back.
    void closingTheWindowTakesTheDialogFirst()
    {
        SensorOptions options;
        options.fault = SensorFault::Silent;
        VirtualSensor sensor(options);
        QVERIFY(sensor.Start());
        auto window = std::make_unique<MainWindow>();
        Show(*window);
        TypePort(*window, sensor.DevicePath());
        FindDialog* dialog = OpenFind(*window);
        QTRY_VERIFY(Find<QProgressBar>(*dialog, "findProgress")->value() >= 2);

        bool windowWholeThen = false;
        QObject* owner = dialog->parent();
        connect(dialog, &QObject::destroyed, [&windowWholeThen, owner] {
            // Once the window's own destructor has run, only its QWidget part is left.
            windowWholeThen = qobject_cast<MainWindow*>(owner) != nullptr;
        });
        const Clock::time_point closing = Clock::now();
        window.reset();
        const long long ms = MillisecondsBetween(closing, Clock::now());
        QVERIFY(windowWholeThen);
        QVERIFY2(ms < 200, qPrintable(QString("%1 ms").arg(ms)));
        SerialPort other;
        QVERIFY(other.Open(sensor.DevicePath().c_str()));
    }

    // Closing the dialog cancels its search and nothing else: a tick still in flight when
    // the search was asked for runs to its end with its own result, the dialog goes within
    // 200 ms of its job's start, and the polls that follow are green.
    void closingCancelsTheSearchOnly_data()
    {
        QTest::addColumn<Moment>("moment");
        QTest::newRow("while a poll is in flight") << Moment::PollInFlight;
        QTest::newRow("while a Set is in flight") << Moment::SetInFlight;
        QTest::newRow("mid-probe") << Moment::MidProbe;
        QTest::newRow("mid-identification") << Moment::MidIdentification;
        QTest::newRow("after the search ended") << Moment::AfterSearch;
    }

    void closingCancelsTheSearchOnly()
    {
        QFETCH(Moment, moment);
        constexpr unsigned ReplyDelayMs = 50;  // within the search's 100 ms answer time
        const QString measured = "21.500    1.000    -2.000  ";
        RequestWatch watch;
        SensorOptions options{.replyDelayMs = ReplyDelayMs};
        options.onRequest = [&watch](const SensorRequest& request) { watch.Hear(request); };
        VirtualSensor sensor(options);
        QVERIFY(sensor.Start());
        MessageBoxCloser closer;
        MainWindow window;
        Show(window);
        TypePort(window, sensor.DevicePath());
        auto* text = Find<QLabel>(window, "measurementText");
        QTRY_COMPARE_WITH_TIMEOUT(text->text(), measured, 4000);

        const bool tickInFlight = moment == Moment::PollInFlight || moment == Moment::SetInFlight;
        if (moment == Moment::SetInFlight) {
            Find<QSpinBox>(window, "newAddressField")->setValue(5);
            watch.Arm(1);  // the write, broadcast as profile 1 takes it
            QTest::mouseClick(Find<QPushButton>(window, "setButton"), Qt::LeftButton);
        } else {
            // A poll's three requests, so that the next one heard is that of a poll again,
            // or the search's first probe once the last reply is in.
            watch.Arm(3);
            QVERIFY(AwaitMoment(watch, 3000));
            if (moment == Moment::PollInFlight) {
                watch.Arm(1);
            } else {
                QTest::qWait(2 * ReplyDelayMs);
                watch.Arm(moment == Moment::MidIdentification ? 3 : 1);
            }
        }
        if (tickInFlight)
            QVERIFY(AwaitMoment(watch, 3000));

        FindDialog* dialog = OpenFind(window);
        QVERIFY(dialog);
        Clock::time_point closedAt{};
        connect(dialog, &QDialog::finished, [&closedAt] { closedAt = Clock::now(); });
        if (moment == Moment::MidProbe || moment == Moment::MidIdentification)
            QVERIFY(AwaitMoment(watch, 3000));
        if (moment == Moment::AfterSearch)
            QTRY_COMPARE_WITH_TIMEOUT(Find<QPushButton>(*dialog, "findStopButton")->text(),
                                      QString("Search again"), 5000);
        const Clock::time_point closeAt = Clock::now();
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(closedAt != Clock::time_point{}, 3000);

        // A tick in flight hands the line over with its last reply (the sensor hears a
        // request once it has thought about it); a search already under way, at the close.
        const Clock::time_point jobStart =
            tickInFlight ? std::max(closeAt, watch.LastAt()) : closeAt;
        const long long closingMs = MillisecondsBetween(jobStart, closedAt);
        qInfo("the dialog closed %lld ms after its job could start", closingMs);
        QVERIFY2(closingMs < 200, qPrintable(QString("%1 ms").arg(closingMs)));

        // The tick's own result, as if nobody had touched the dialog.
        QCOMPARE(text->text(), measured);
        QCOMPARE(text->palette().color(text->foregroundRole()), QColor(0, 128, 0));
        if (moment == Moment::SetInFlight) {
            QCOMPARE(closer.shown.size(), 1);
            QCOMPARE(closer.shown[0].caption, QString("Parameters updated"));
            QCOMPARE(Find<QSpinBox>(window, "addressField")->value(), 5);
        } else {
            QCOMPARE(closer.shown.size(), 0);
        }

        // The next poll, with a blank display, shows green again.
        window.Model().SetMeasurement("", MeasurementRed);
        QTRY_COMPARE_WITH_TIMEOUT(text->text(), measured, 2500);
        QCOMPARE(text->palette().color(text->foregroundRole()), QColor(0, 128, 0));
        QCOMPARE(window.Model().Schedule().presenceCount, 5);
    }
};

QTEST_MAIN(FindDialogTest)
#include "find_dialog_test.moc"
