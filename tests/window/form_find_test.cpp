// The "Find sensor" dialog driven through the main window: its controls, a sensor found and
// taken over into the window, Stop and "Search again", a port that cannot be opened, and
// the polls held back while the search has the line.
#include "form_find.h"
#include "named_control.h"
#include "port_failure.h"
#include "uFormMain.h"
#include "uPort.h"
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

#include <cerrno>
#include <mutex>
#include <vector>

namespace {

// Focusing the port list's edit field and selecting all of it first makes the typed keys replace
// the shown path instead of adding to it; keyClicks sends them as key events to that field.
void TypePort(TFormMain& window, const std::string& path)
{
    QLineEdit* port = Find<QComboBox>(window, "sComboBoxPortName")->lineEdit();
    port->setFocus();
    port->selectAll();
    QTest::keyClicks(port, QString::fromStdString(path));
}

FormFind* OpenFind(TFormMain& window)
{
    // The window's first FormFind child is returned after the click, or null when none was made,
    // which controlsAndDefaults checks before using it.
    QTest::mouseClick(Find<QPushButton>(window, "sButtonFind"), Qt::LeftButton);
    return window.findChild<FormFind*>();
}

// Every request that reaches the sensor's line, at any speed, whoever it is for.
struct LineLog {
    // The lock lets the sensor's callback add requests while the test reads them.
    std::mutex mutex;
    std::vector<SensorRequest> requests;

    void Hear(const SensorRequest& request)
    {
        std::lock_guard lock(mutex);
        requests.push_back(request);
    }
    // A copy taken under the lock, so the caller can walk it while new requests keep arriving.
    std::vector<SensorRequest> Heard()
    {
        std::lock_guard lock(mutex);
        return requests;
    }
    size_t Count() { return Heard().size(); }
};

SensorOptions Logged(SensorOptions options, LineLog& log)
{
    // The log is captured by reference, so it must outlive the sensor; every test declares its
    // LineLog before its VirtualSensor, so the sensor is destroyed first. The unsigned argument is
    // ignored.
    options.onLine = [&log](const SensorRequest& request, unsigned) { log.Hear(request); };
    return options;
}

// The seconds in "about 2 min 5 s left".
int SecondsLeft(const QString& status)
{
    // Each unit is optional and an unmatched group reads as an empty string, which toInt turns
    // into 0: "about 2 min 5 s left" gives 0 * 3600 + 2 * 60 + 5 = 125. Text without the phrase
    // gives -1.
    const QRegularExpressionMatch m =
        QRegularExpression("about (?:(\\d+) h )?(?:(\\d+) min ?)?(?:(\\d+) s)? left").match(status);
    if (!m.hasMatch())
        return -1;
    return m.captured(1).toInt() * 3600 + m.captured(2).toInt() * 60 + m.captured(3).toInt();
}

// The first request a search sends from the window's default settings, address 247 with function
// 4; the tests compare the first request heard after a search starts against it.
const SensorRequest ProbeAtDefaults{247, 4, 100, 2, {}};

}  // namespace

// QTest runs each private slot as a test case, feeding a slot's rows from its _data slot.
class FormFindTest : public QObject {
    Q_OBJECT

private:
    void Show(TFormMain& window)
    {
        window.show();
        // keyClicks go to the focused widget, so the window must be active before a port is typed.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

private slots:
    void buttonSitsBesideThePortList()
    {
        TFormMain window;
        auto* button = Find<QPushButton>(window, "sButtonFind");
        QCOMPARE(button->text(), QString("Find sensor..."));
        for (QWidget* other : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Children that are windows, such as an open dialog, are skipped because their
            // geometry is not in the window's coordinates.
            if (other != button && !other->isWindow())
                QVERIFY2(!other->geometry().intersects(button->geometry()),
                         qPrintable(other->objectName()));
        }
        QVERIFY(window.rect().contains(button->geometry()));
    }

    void controlsAndDefaults()
    {
        TFormMain window;
        Show(window);
        // A port that cannot be opened ends the search at once, so the dialog settles before its
        // controls are checked and closed.
        TypePort(window, MissingPort);
        FormFind* dialog = OpenFind(window);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QString("Find sensor"));
        QVERIFY(dialog->isModal());

        auto* wait = Find<QSpinBox>(*dialog, "sSpinEditFindWait");
        QCOMPARE(wait->value(), 100);
        QCOMPARE(wait->minimum(), 20);
        QCOMPARE(wait->maximum(), 1000);
        auto* all = Find<QCheckBox>(*dialog, "sCheckBoxFindAll");
        QCOMPARE(all->text(), QString("Keep searching after the first"));
        QVERIFY(!all->isChecked());
        QCOMPARE(Find<QPushButton>(*dialog, "sButtonFindUse")->text(), QString("Use"));
        QVERIFY(!Find<QPushButton>(*dialog, "sButtonFindUse")->isEnabled());
        QCOMPARE(Find<QPushButton>(*dialog, "sButtonFindClose")->text(), QString("Close"));
        Find<QProgressBar>(*dialog, "ProgressBarFind");
        Find<QListWidget>(*dialog, "sListBoxFound");

        // Every control inside the dialog, none over another, every text whole.
        const QList<QWidget*> controls = dialog->findChildren<QWidget*>(
            QRegularExpression("^(s|Progress)"), Qt::FindDirectChildrenOnly);
        // Nine direct children have names starting with "s" or "Progress"; each must lie inside
        // the dialog and off every other.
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
        auto* status = Find<QLabel>(*dialog, "sLabelFindStatus");
        // The "nothing found" status built from these values is taken as the longest; word-wrapped
        // to the label's inner width, it must fit the label's inner height.
        const QString nothing = QString::fromStdString(
            SearchEndText(SearchEnd::NothingFound, {MissingPort, 3, 1, 247, 1000}, 0));
        const QRect needed = QFontMetrics(status->font())
                                 .boundingRect(status->contentsRect(), Qt::TextWordWrap, nothing);
        QVERIFY2(needed.height() <= status->contentsRect().height(),
                 qPrintable(QString("%1 of %2").arg(needed.height()).arg(status->height())));
        // The button turning to "Search again" shows the search has ended, so Close does not meet
        // a running search.
        QTRY_COMPARE(Find<QPushButton>(*dialog, "sButtonFindStop")->text(),
                     QString("Search again"));
        QTest::mouseClick(Find<QPushButton>(*dialog, "sButtonFindClose"), Qt::LeftButton);
    }

    void openFailureSaysWhy_data()
    {
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QString>("reason");
        // The missing port's reason comes from the same errno wording the dialog uses; the busy
        // row expects a fixed sentence.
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
        // Opening the sensor's own path here makes the window's search meet a port already held.
        MyRs232Port holder{1024, 1024};
        std::string path = MissingPort;
        if (busy) {
            path = sensor.DevicePath();
            QVERIFY(holder.Open(path.c_str()));
        }
        TFormMain window;
        Show(window);
        TypePort(window, path);
        FormFind* dialog = OpenFind(window);

        auto* status = Find<QLabel>(*dialog, "sLabelFindStatus");
        QTRY_COMPARE(Find<QPushButton>(*dialog, "sButtonFindStop")->text(),
                     QString("Search again"));
        QVERIFY2(status->text().startsWith(
                     QString("Can not open serial port \"%1\". ").arg(path.c_str())),
                 qPrintable(status->text()));
        QVERIFY2(status->text().endsWith(reason), qPrintable(status->text()));
        QCOMPARE(Find<QListWidget>(*dialog, "sListBoxFound")->count(), 0);
        QVERIFY(!Find<QPushButton>(*dialog, "sButtonFindUse")->isEnabled());
        // In both rows the failed open lets no request reach the line.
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

        TFormMain window;
        Show(window);
        // Index 0 of the parity list is None, index 0 of the baud list 1200 and index 2 of the
        // parity list Odd, as the layout test lists them; with address 5 as well, no group matches
        // the sensor's 1, 19200, Even.
        Find<QComboBox>(window, "sComboBoxParity")->setCurrentIndex(0);
        Find<QComboBox>(window, "sComboBoxBaudrate_new")->setCurrentIndex(0);
        Find<QComboBox>(window, "sComboBoxParity_new")->setCurrentIndex(2);
        Find<QSpinBox>(window, "sSpinEditAddress_new")->setValue(5);
        TypePort(window, sensor.DevicePath());
        // The first poll at 9600 baud goes unanswered and turns the detector to profile 2,
        // so only taking the profile found over brings the green measurements at once.
        QTRY_VERIFY_WITH_TIMEOUT(window.Cycle().sensorProfile == 2, 3000);

        // This count marks where the search's requests begin, so heard[beforeSearch] is the first
        // one it sent.
        const size_t beforeSearch = log.Count();
        FormFind* dialog = OpenFind(window);
        auto* list = Find<QListWidget>(*dialog, "sListBoxFound");
        QTRY_COMPARE_WITH_TIMEOUT(list->count(), 1, 5000);
        QCOMPARE(list->item(0)->text(),
                 QString("Address 1, 19200 baud, Even parity, profile 1: 21.500 1.000 -2.000"));
        // The found entry is selected without a click, which is why Use is already enabled.
        QCOMPARE(list->currentRow(), 0);
        QVERIFY(Find<QPushButton>(*dialog, "sButtonFindUse")->isEnabled());
        QTRY_COMPARE(Find<QPushButton>(*dialog, "sButtonFindStop")->text(),
                     QString("Search again"));
        QCOMPARE(Find<QLabel>(*dialog, "sLabelFindStatus")->text(),
                 QString("Select a device and press Use."));

        // The current settings first, and nothing but reads.
        const std::vector<SensorRequest> heard = log.Heard();
        QVERIFY(heard.size() > beforeSearch);
        QCOMPARE(heard[beforeSearch], ProbeAtDefaults);
        // The polls before the search are checked too: functions 4 and 3 only.
        for (const SensorRequest& request : heard)
            QVERIFY2(request.function == 4 || request.function == 3,
                     FormatRequest(request).c_str());

        // The dialog still open: a poll would be due within a second.
        QTest::qWait(1300);
        // An unchanged count after 1.3 s shows the window sent no poll while the dialog held the
        // line.
        QCOMPARE(log.Count(), heard.size());

        // A QPointer turns null once the dialog is deleted, so the wait below proves Use destroys
        // it, not just hides it.
        QPointer<FormFind> watched(dialog);
        QTest::mouseClick(Find<QPushButton>(*dialog, "sButtonFindUse"), Qt::LeftButton);
        QTRY_VERIFY(watched.isNull());
        // Both the current and the new group take the found settings.
        for (const char* name : {"sComboBoxBaudrate", "sComboBoxBaudrate_new"})
            QCOMPARE(Find<QComboBox>(window, name)->currentText(), QString("19200"));
        for (const char* name : {"sComboBoxParity", "sComboBoxParity_new"})
            QCOMPARE(Find<QComboBox>(window, name)->currentText(), QString("Even"));
        for (const char* name : {"sSpinEditAddress", "sSpinEditAddress_new"})
            QCOMPARE(Find<QSpinBox>(window, name)->value(), 1);

        // The detector as after a good poll with the profile found, so the first poll asks
        // the sensor's own registers and shows green.
        QTRY_COMPARE(window.Cycle().sensorProfile, 1);
        QCOMPARE(window.Cycle().presenceCount, 5);
        QTRY_VERIFY_WITH_TIMEOUT(log.Count() > heard.size(), 1500);
        // The first poll after the takeover goes to address 1 with the same function and fields as
        // the probe at defaults.
        QCOMPARE(log.Heard()[heard.size()], (SensorRequest{1, 4, 100, 2, {}}));
        auto* text = Find<QLabel>(window, "StaticTextMeasurement");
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
        // A silent sensor never answers, so the search does not end on its own before Stop.
        options.fault = SensorFault::Silent;
        VirtualSensor sensor(Logged(options, log));
        QVERIFY(sensor.Start());
        TFormMain window;
        Show(window);
        TypePort(window, sensor.DevicePath());

        FormFind* dialog = OpenFind(window);
        auto* stop = Find<QPushButton>(*dialog, "sButtonFindStop");
        auto* status = Find<QLabel>(*dialog, "sLabelFindStatus");
        auto* progress = Find<QProgressBar>(*dialog, "ProgressBarFind");
        // Once the progress bar reaches 2 the status carries a time estimate for the 100 ms answer
        // time.
        QTRY_VERIFY(progress->value() >= 2);
        QVERIFY2(status->text().startsWith("9600 baud, "), qPrintable(status->text()));
        const int leftAt100Ms = SecondsLeft(status->text());
        QCOMPARE(stop->text(), QString("Stop"));
        QTest::mouseClick(stop, Qt::LeftButton);
        QTRY_COMPARE(stop->text(), QString("Search again"));
        QCOMPARE(status->text(), QString("Search stopped."));
        const size_t afterStop = log.Count();
        QTest::qWait(1300);
        // No request at all for 1.3 s after Stop: neither the search nor the window's polls.
        QCOMPARE(log.Count(), afterStop);

        // The answer time is changed before "Search again", so the new search must read the spin
        // box when it starts.
        Find<QSpinBox>(*dialog, "sSpinEditFindWait")->setValue(20);
        QTest::mouseClick(stop, Qt::LeftButton);
        QCOMPARE(stop->text(), QString("Stop"));
        QTRY_VERIFY(log.Count() > afterStop + 2);
        // The second search starts over from the current settings.
        QCOMPARE(log.Heard()[afterStop], ProbeAtDefaults);
        // SecondsLeft gives -1 until the status shows an estimate again.
        QTRY_VERIFY(SecondsLeft(status->text()) > 0);
        const int leftAt20Ms = SecondsLeft(status->text());
        // A fifth of the answer time must bring the estimate under half: at 100 s with 100 ms,
        // under 50 s with 20 ms.
        QVERIFY2(leftAt20Ms * 2 < leftAt100Ms,
                 qPrintable(QString("%1 s, %2 s").arg(leftAt20Ms).arg(leftAt100Ms)));

        QPointer<FormFind> watched(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(watched.isNull(), 1000);
        MyRs232Port other{1024, 1024};
        // Another handle opening the port straight after the close shows the search let go of it.
        QVERIFY(other.Open(sensor.DevicePath().c_str()));
        other.Close();
        const size_t afterClose = log.Count();
        // A request within 2.5 s after the close shows the polls have come back.
        QTRY_VERIFY_WITH_TIMEOUT(log.Count() > afterClose, 2500);
    }
};

// QTEST_MAIN builds the application and runs the slots; the moc include is needed since the
// Q_OBJECT class lives in this .cpp.
QTEST_MAIN(FormFindTest)
#include "form_find_test.moc"
