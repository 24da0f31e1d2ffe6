// The whole tool against a virtual sensor on a real pseudo-terminal, driven through the
// window as a technician would: type the sensor's path, watch the measurements come,
// give it a new address with "Set".
#include "monitor_window.h"
#include "message_box_closer.h"
#include "main_window.h"
#include "virtual_sensor.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>

namespace {

// A poll comes every tenth tick, about a second after the path is typed, and a profile 1
// poll spends 400 ms in its pauses; the rest is slack for a busy machine.
constexpr int FirstMeasurementMs = 2500;

// The decimal separator of the locale ctest runs this test under; the C locale's otherwise.
QString DecimalSeparator()
{
    return qEnvironmentVariable("TARNWELL_TEST_DECIMAL_SEPARATOR", ".");
}

bool ShowsGreen(QLabel* text, const QString& expected)
{
    return text->text() == expected &&
        text->palette().color(text->foregroundRole()) == QColor(0, 128, 0);
}

// What both address fields show: Latin digits, as the sensor's documentation and the
// measurements use, whatever digits the locale has.
QStringList AddressFieldTexts(const MainWindow& window)
{
    QStringList texts;
    for (const char* name : {"addressField", "newAddressField"})
        texts << window.findChild<QSpinBox*>(name)->text();
    return texts;
}

// Shows the window and types path into its port list, as a technician picks the port.
bool ShowAndTypePort(MainWindow& window, const QString& path)
{
    window.show();
    QApplication::setActiveWindow(&window);
    if (!QTest::qWaitForWindowActive(&window))
        return false;
    QLineEdit* port = window.findChild<QComboBox*>("portList")->lineEdit();
    port->setFocus();
    port->selectAll();
    QTest::keyClicks(port, path);
    return true;
}

// The virtual sensor's measurements as the window shows them under this locale.
QString MeasuredText()
{
    return QString("21.500    1.000    -2.000  ").replace('.', DecimalSeparator());
}

bool Logged(const VirtualSensor& sensor, const SensorRequest& request)
{
    const std::vector<SensorRequest> log = sensor.Requests();
    return std::find(log.begin(), log.end(), request) != log.end();
}

}  // namespace

class EndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void measuresThenChangesAddress()
    {
        VirtualSensor sensor(SensorOptions{});
        QVERIFY(sensor.Start());

        QElapsedTimer sinceStart;
        sinceStart.start();
        MainWindow window;
        QVERIFY(ShowAndTypePort(window, QString::fromStdString(sensor.DevicePath())));

        auto* text = window.findChild<QLabel*>("measurementText");
        const QString measured = MeasuredText();
        QTRY_VERIFY_WITH_TIMEOUT(ShowsGreen(text, measured), FirstMeasurementMs);
        qInfo("first measurement %lld ms after the window was created", sinceStart.elapsed());
        QCOMPARE(AddressFieldTexts(window), QStringList({"247", "247"}));

        QSpinBox* newAddress = window.findChild<QSpinBox*>("newAddressField");
        newAddress->setFocus();
        newAddress->selectAll();
        QTest::keyClicks(newAddress, "10");
        MessageBoxCloser closer;
        QTest::mouseClick(window.findChild<QPushButton*>("setButton"), Qt::LeftButton);

        QTRY_COMPARE_WITH_TIMEOUT(closer.shown.size(), 1, 3000);
        QCOMPARE(closer.shown[0].caption, QString("Parameters updated"));
        QCOMPARE(closer.shown[0].text,
                 QString("Success.\nPlease power off and power on the sensor."));
        QCOMPARE(closer.shown[0].icon, QMessageBox::Information);

        // Profile 1 takes its address by broadcast and is asked for it back at the new one.
        QVERIFY(Logged(sensor, {0, 16, 0, 1, {10}}));
        QVERIFY(Logged(sensor, {10, 3, 0, 1, {}}));
        QCOMPARE(sensor.Address(), uint8_t(10));
        QCOMPARE(window.findChild<QSpinBox*>("addressField")->value(), 10);
        QCOMPARE(AddressFieldTexts(window), QStringList({"10", "10"}));

        // The polls that follow address the sensor where it now answers.
        sensor.ClearRequests();
        window.Model().SetMeasurement("", MeasurementRed);
        QTRY_VERIFY_WITH_TIMEOUT(ShowsGreen(text, measured), FirstMeasurementMs);
        QVERIFY(Logged(sensor, {10, 4, 100, 2, {}}));
        QCOMPARE(closer.shown.size(), 1);
    }

    // The words beneath the measurement follow each poll: none while the sensor reads well,
    // the cause while it does not, and none again once it reads well. The line monitor,
    // open all along, shows the frames behind each.
    void tellsWhyThereIsNoSensor()
    {
        VirtualSensor sensor(SensorOptions{});
        QVERIFY(sensor.Start());
        MainWindow window;
        window.show();
        window.findChild<QComboBox*>("portList")
            ->setEditText(QString::fromStdString(sensor.DevicePath()));
        auto* text = window.findChild<QLabel*>("measurementText");
        auto* words = window.findChild<QLabel*>("diagnosisText");
        QTest::mouseClick(window.findChild<QPushButton*>("monitorButton"), Qt::LeftButton);
        auto* monitor = window.findChild<MonitorWindow*>("MonitorWindow");
        QVERIFY(monitor != nullptr);
        auto* rows = monitor->findChild<QTreeWidget*>("ListMonitorFrames");
        const QString measured =
            QString("21.500    1.000    -2.000  ").replace('.', DecimalSeparator());
        QTRY_VERIFY_WITH_TIMEOUT(ShowsGreen(text, measured), FirstMeasurementMs);
        QCOMPARE(words->text(), QString());
        // Three requests and their replies: the monitor catches up within its refresh.
        QTRY_VERIFY(rows->topLevelItemCount() >= 6);
        QCOMPARE(rows->topLevelItem(0)->text(2), QString("TX"));
        QCOMPARE(rows->topLevelItem(0)->text(3), QString("F7 04 00 64 00 02 24 82"));
        QCOMPARE(rows->topLevelItem(0)->text(4),
                 QString("slave 247 read input registers 100-101, CRC good"));
        QCOMPARE(rows->topLevelItem(1)->text(2), QString("RX"));
        QCOMPARE(rows->topLevelItem(1)->text(4),
                 QString("slave 247 reply, input registers: 0 16812, CRC good"));

        const struct {
            SensorFault fault;
            QString words;
            QString reply;  // what the monitor makes of the failed poll's reply
        } faults[] = {
            {SensorFault::BadCrc,
             "Replies fail their checksum: check wiring, termination and parity.",
             "slave 247 reply, input registers: 0 16812, CRC bad"},
            {SensorFault::ExceptionReply,
             "The sensor answers with exception 2 (illegal data address): it does not use "
             "either known register map.",
             "slave 247 exception to function 4, read no further"},
            // Sound but a register short: no reading in green with the CRC for a value.
            {SensorFault::OneRegisterShort,
             "The sensor sends a reply of 1 register to a request for 2: it does not use "
             "either known register map.",
             "slave 247 reply, input registers: 0, CRC good"},
        };
        for (const auto& f : faults) {
            sensor.SetFault(f.fault);
            QTRY_COMPARE_WITH_TIMEOUT(words->text(), f.words, FirstMeasurementMs);
            QCOMPARE(text->text(), QString("No sensor"));
            QCOMPARE(text->palette().color(text->foregroundRole()), QColor(255, 0, 0));
            QTRY_COMPARE(rows->topLevelItem(rows->topLevelItemCount() - 1)->text(4), f.reply);
        }
        sensor.SetFault(SensorFault::None);
        QTRY_VERIFY_WITH_TIMEOUT(ShowsGreen(text, measured), FirstMeasurementMs);
        QCOMPARE(words->text(), QString());

        // The trend kept every poll: the readings, and each "No sensor" with its kind.
        const TrendSamples& trend = window.Model().Trend();
        QStringList kinds;
        for (std::size_t i = 0; i < trend.Count(); ++i) {
            const QString kind = DiagnosisKind(trend[i]);
            if (kinds.isEmpty() || kinds.back() != kind)
                kinds << kind;
        }
        QCOMPARE(kinds, QStringList({"", "bad-crc", "exception", "wrong-length", ""}));
        const TrendSample& latest = trend.Back();
        QCOMPARE(latest.values[0], 21.5);
        QCOMPARE(latest.values[2], -2.0);
        QCOMPARE(int(latest.address), 247);

        // Copy all and Save give the rows as the command line's --verbose prints them.
        const QStringList copied = monitor->AllText().split('\n', Qt::SkipEmptyParts);
        QCOMPARE(copied.size(), rows->topLevelItemCount());
        QVERIFY2(copied[0].endsWith("TX  F7 04 00 64 00 02 24 82   slave 247 read input "
                                    "registers 100-101, CRC good"),
                 qPrintable(copied[0]));
        QTemporaryDir directory;
        const QString saved = directory.filePath("frames.txt");
        QVERIFY(monitor->SaveTo(saved));
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), monitor->AllText());
        monitor->findChild<QPushButton*>("monitorClearButton")->click();
        QCOMPARE(rows->topLevelItemCount(), 0);
        QCOMPARE(monitor->AllText(), QString());
    }

    // The name a technician tells two adapters apart by is far longer than a port's path may
    // be; typed into the port list, it reaches the sensor through the device it links to.
    void measuresThroughALongByIdLink()
    {
        VirtualSensor sensor(SensorOptions{});
        QVERIFY(sensor.Start());
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString byId = dir.filePath("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
        QVERIFY(QFile::link(QString::fromStdString(sensor.DevicePath()), byId));

        MainWindow window;
        QVERIFY(ShowAndTypePort(window, byId));
        auto* text = window.findChild<QLabel*>("measurementText");
        QTRY_VERIFY_WITH_TIMEOUT(ShowsGreen(text, MeasuredText()), FirstMeasurementMs);
        QVERIFY(Logged(sensor, {247, 4, 100, 2, {}}));
    }

    // Started as scripts/demo starts it: the sensor named on the command line is polled at
    // the settings given there, with nothing typed.
    void measuresTheSensorItsCommandLineNames()
    {
        SensorOptions options;
        options.address = 17;
        options.baud = 19200;
        options.parity = 2;
        VirtualSensor sensor(options);
        QVERIFY(sensor.Start());

        MainWindow window({"--port", sensor.DevicePath(), "--address", "17", "--baud=19200",
                          "--parity", "odd"});
        window.show();
        auto* text = window.findChild<QLabel*>("measurementText");
        QTRY_VERIFY_WITH_TIMEOUT(ShowsGreen(text, MeasuredText()), FirstMeasurementMs);
        QVERIFY(Logged(sensor, {17, 4, 100, 2, {}}));
        QCOMPARE(window.findChild<QComboBox*>("baudList")->currentText(), "19200");
        QCOMPARE(window.findChild<QComboBox*>("parityList")->currentText(), "Odd");
        // The new settings keep the layout's.
        QCOMPARE(window.findChild<QSpinBox*>("newAddressField")->value(), 247);
        QCOMPARE(window.findChild<QComboBox*>("newBaudList")->currentText(), "9600");
    }

    // A value the window does not take is named in a box over the window, which then polls
    // with the rest of its command line.
    void namesARefusedCommandLineValueAndUsesTheRest()
    {
        VirtualSensor sensor(SensorOptions{});
        QVERIFY(sensor.Start());
        MessageBoxCloser closer;
        MainWindow window({"--port", sensor.DevicePath(), "--baud", "9601"});
        window.show();
        QTRY_COMPARE(closer.shown.size(), 1);
        QCOMPARE(closer.shown[0].caption, QString("Command line"));
        QVERIFY2(closer.shown[0].text.startsWith("--baud \"9601\" is not one the window takes."),
                 qPrintable(closer.shown[0].text));
        QCOMPARE(closer.shown[0].icon, QMessageBox::Critical);
        auto* text = window.findChild<QLabel*>("measurementText");
        QTRY_VERIFY_WITH_TIMEOUT(ShowsGreen(text, MeasuredText()), FirstMeasurementMs);
        QCOMPARE(window.findChild<QComboBox*>("baudList")->currentText(), "9600");
    }
};

QTEST_MAIN(EndToEndTest)
#include "end_to_end_test.moc"
