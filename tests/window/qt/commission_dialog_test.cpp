// The "Commission" dialog driven through the main window from the keyboard alone: opened
// from the main window's tab order, the plan typed (the record chosen with "Browse..." in the
// file dialog) and started with Enter, the sensor's power cycle done when the step asks for
// it, its row in the table and on disk, Stop, Escape, and the main window's polls held back
// while the dialog is open and back once it is closed.
#include "file_dialog_answer.h"
#include "commission_dialog.h"
#include "named_control.h"
#include "quit_on_signals.h"
#include "main_window.h"
#include "virtual_sensor.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

namespace fs = std::filesystem;

QString FocusedName()
{
    QWidget* focused = QApplication::focusWidget();
    // A combo box's line edit stands for the box.
    if (focused && focused->objectName().isEmpty() && focused->parentWidget())
        return focused->parentWidget()->objectName();
    return focused ? focused->objectName() : QString();
}

void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
}

// Over whatever the field held.
void Type(const QString& text)
{
    Key(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), text);
}

// Tab until the control named has the focus; false when the tab order never gets there.
bool TabTo(const char* name)
{
    for (int i = 0; i < 40 && FocusedName() != name; ++i)
        Key(Qt::Key_Tab);
    return FocusedName() == name;
}

enum class RecordBy { Typing, Browsing };

// "Browse..." pressed from the keyboard: the system's file dialog, opened at offered, takes
// the path typed into it and Enter.
void BrowseTo(const QString& offered, const QString& path)
{
    QVERIFY(TabTo("commissionBrowseButton"));
    QString offeredSeen;
    const FileDialogAnswer answer([&](QFileDialog& files) {
        offeredSeen = files.selectedFiles().value(0);
        Type(path);
        Key(Qt::Key_Return);
    });
    Key(Qt::Key_Space);
    QCOMPARE(QFileInfo(offeredSeen).fileName(), offered);
    QApplication::setActiveWindow(QApplication::activeModalWidget());  // as above
    QTRY_COMPARE(FocusedName(), QString("commissionBrowseButton"));
}

// From "First address" on: the first address, the line's new settings (19200, None), the
// record and the label, then Enter.
void TypePlanAndStart(const QString& first, const fs::path& record, const QString& label,
                      RecordBy recordBy = RecordBy::Typing)
{
    QVERIFY(TabTo("commissionFirstAddressField"));
    Type(first);
    QVERIFY(TabTo("commissionNewBaudList"));
    Key(Qt::Key_Down);  // 9600 -> 19200
    QVERIFY(TabTo("commissionNewParityList"));
    Key(Qt::Key_Up);  // Even -> None
    const QString path = QString::fromStdString(record.string());
    if (recordBy == RecordBy::Typing) {
        QVERIFY(TabTo("commissionRecordField"));
        Type(path);
    } else {
        BrowseTo(QDate::currentDate().toString("'commissioning 'yyyy-MM-dd'.csv'"), path);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(
            Find<QLineEdit>(*QApplication::activeModalWidget(), "commissionRecordField")->text(),
            path);
    }
    QVERIFY(TabTo("commissionLabelField"));
    Type(label);
    Key(Qt::Key_Return);
}

std::string FileText(const fs::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

class CommissionDialogTest : public QObject {
    Q_OBJECT

private slots:
    void commissionsASensorFromTheKeyboard()
    {
        std::atomic<int> onLine{0};
        SensorOptions options;  // from stock: 247, 9600, Even, profile 1
        options.onLine = [&onLine](const SensorRequest&, unsigned) { ++onLine; };
        VirtualSensor sensor(options);
        QVERIFY(sensor.Start());
        const fs::path record = fs::temp_directory_path() /
            ("commission_dialog_" + std::to_string(::getpid()) + ".csv");
        fs::remove(record);

        MainWindow window;
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));

        // The port typed into the port list, where the keyboard starts; the main window polls.
        Find<QComboBox>(window, "portList")->setFocus();
        Type(QString::fromStdString(sensor.DevicePath()));
        QTRY_VERIFY_WITH_TIMEOUT(onLine > 0, 3000);

        // "Commission..." is the stop after "Find sensor...".
        Key(Qt::Key_Tab);
        Key(Qt::Key_Tab);
        QCOMPARE(FocusedName(), QString("commissionButton"));
        Key(Qt::Key_Space);
        auto* dialog = window.findChild<CommissionDialog*>();
        QVERIFY(dialog);
        QVERIFY(dialog->isModal());
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QVERIFY(!window.Model().TicksRunning());
        QTRY_COMPARE(FocusedName(), QString("commissionArrivalAddressField"));
        QCOMPARE(Find<QLineEdit>(*dialog, "commissionArrivalAddressField")->text(), QString("247"));

        // The record chosen in the system's file dialog.
        TypePlanAndStart("5", record, "Tank 3, top", RecordBy::Browsing);
        if (QTest::currentTestFailed())
            return;

        auto* step = Find<QLabel>(*dialog, "commissionStepText");
        QTRY_VERIFY2_WITH_TIMEOUT(
            step->text().contains("Please power off and power on the sensor."),
            qPrintable(step->text()), 5000);
        QVERIFY(!Find<QLineEdit>(*dialog, "commissionRecordField")->isEnabled());
        // The technician's hands.
        QVERIFY(sensor.Restart());

        auto* done = Find<QTableWidget>(*dialog, "commissionDoneTable");
        QTRY_COMPARE_WITH_TIMEOUT(done->rowCount(), 1, 5000);
        const QStringList row{"5", "Tank 3, top", "1", "verified", "21.500", "1.000", "-2.000"};
        for (int column = 0; column < row.size(); ++column)
            QCOMPARE(done->item(0, column)->text(), row[column]);
        const std::string onDisk = FileText(record);
        QVERIFY2(onDisk.find(",\"Tank 3, top\",1,247,9600,Even,5,19200,None,verified,") !=
                     std::string::npos,
                 onDisk.c_str());
        // The next sensor is awaited with an empty label.
        QCOMPARE(Find<QLineEdit>(*dialog, "commissionLabelField")->text(), QString());
        QVERIFY(!window.Model().TicksRunning());

        QVERIFY(TabTo("commissionStopButton"));
        Key(Qt::Key_Space);
        QTRY_COMPARE(step->text(), QString("Commissioning ends: 1 verified, 0 not done."));

        QPointer<CommissionDialog> watched(dialog);
        Key(Qt::Key_Escape);
        QTRY_VERIFY(watched.isNull());
        QVERIFY(window.Model().TicksRunning());
        const int afterClose = onLine;
        QTRY_VERIFY_WITH_TIMEOUT(onLine > afterClose, 1500);
        fs::remove(record);
    }

    // Ended by a signal during a run (the session's end, kill), the program's windows go as
    // the close box makes them go, and the sensor under way reaches the record as a stop
    // leaves it. Last, as it leaves the application's loop and the signal's handler behind.
    void aSignalDuringARunStillRecordsTheSensorUnderWay()
    {
        VirtualSensor sensor(SensorOptions{});  // from stock: 247, 9600, Even, profile 1
        QVERIFY(sensor.Start());
        const fs::path record = fs::temp_directory_path() /
            ("commission_dialog_signal_" + std::to_string(::getpid()) + ".csv");
        fs::remove(record);
        QVERIFY(QuitOnTerminationSignals(*QCoreApplication::instance()));

        auto window = std::make_unique<MainWindow>();
        window->show();
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        Find<QComboBox>(*window, "portList")->setFocus();
        Type(QString::fromStdString(sensor.DevicePath()));
        Key(Qt::Key_Tab);
        Key(Qt::Key_Tab);
        Key(Qt::Key_Space);
        auto* dialog = window->findChild<CommissionDialog*>();
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QTRY_COMPARE(FocusedName(), QString("commissionArrivalAddressField"));
        TypePlanAndStart("6", record, "");
        if (QTest::currentTestFailed())
            return;
        auto* step = Find<QLabel>(*dialog, "commissionStepText");
        QTRY_VERIFY2_WITH_TIMEOUT(
            step->text().contains("Please power off and power on the sensor."),
            qPrintable(step->text()), 5000);

        QTimer::singleShot(0, [] { std::raise(SIGTERM); });
        QTimer neverEnded;
        neverEnded.setSingleShot(true);
        QObject::connect(&neverEnded, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        neverEnded.start(5000);
        QCOMPARE(QCoreApplication::exec(), 0);
        window.reset();  // as the program's start-up does once the loop is left

        const std::string onDisk = FileText(record);
        QVERIFY2(onDisk.find(",1,247,9600,Even,6,19200,None,incomplete: stopped while waiting "
                             "for the power cycle; a write was sent,") != std::string::npos,
                 onDisk.c_str());
        fs::remove(record);
    }
};

QTEST_MAIN(CommissionDialogTest)
#include "commission_dialog_test.moc"
