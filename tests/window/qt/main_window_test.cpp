// The main window as the technician meets it: what it shows at start, where its controls
// sit, how the focus moves, what a click on Set raises, and what the address fields let
// the cycle read. No sensor is attached here; the end-to-end test has one.
#include "direction_choice.h"
#include "drop_down_rows.h"
#include "file_dialog_answer.h"
#include "message_box_closer.h"
#include "named_control.h"
#include "port_combo_box.h"
#include "main_window.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QDate>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

namespace fs = std::filesystem;

QStringList Items(QComboBox* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

// The popup's rows as drawn: the height of each, and the height of the part that shows them.
struct DroppedDown {
    QList<int> rowHeights;
    int shownHeight;
};

DroppedDown DropDown(QComboBox* list)
{
    list->showPopup();
    DroppedDown dropped{{}, list->view()->viewport()->height()};
    for (int row = 0; row < list->count(); ++row)
        dropped.rowHeights << list->view()->visualRect(list->model()->index(row, 0)).height();
    list->hidePopup();
    return dropped;
}

// The control, among those named, that holds the focus (an editable list or a spin box
// passes it on to a line edit inside).
QString FocusedControl()
{
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith("qt_"))
            return w->objectName();
    return {};
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<MainWindow> window;

    // The timer stays off in tests that run ticks themselves, so none comes on its own.
    void StopTicks() { window->Model().SwitchTicks(false); }

    void ShowActive()
    {
        window->show();
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    void TypeInto(QWidget* field, const QString& text)
    {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }

    double Scale() const { return window->screen()->logicalDotsPerInch() / 96.0; }

private slots:
    void init() { window = std::make_unique<MainWindow>(); }
    void cleanup() { window.reset(); }

    void startState()
    {
        // Before the loop has run: no tick yet.
        QCOMPARE(window->windowTitle(), QString("Tarnwell"));
        QCOMPARE(window->objectName(), QString("mainWindow"));
        QCOMPARE(window->Model().Schedule().tickCount, 0);

        auto* port = Find<QComboBox>(*window, "portList");
        QVERIFY(port->isEditable());
        QCOMPARE(Items(port), PortComboBox::PortsPresent());
        QCOMPARE(port->currentIndex(), port->count() > 0 ? 0 : -1);
        QCOMPARE(port->currentText(), port->count() > 0 ? port->itemText(0) : QString());

        const QStringList bauds{"1200", "2400", "4800", "9600", "19200", "38400"};
        const QStringList parities{"None", "Even", "Odd"};
        for (const char* name : {"baudList", "newBaudList"}) {
            auto* list = Find<QComboBox>(*window, name);
            QCOMPARE(Items(list), bauds);
            QCOMPARE(list->currentText(), QString("9600"));
            QVERIFY(!list->isEditable());
        }
        for (const char* name : {"parityList", "newParityList"}) {
            auto* list = Find<QComboBox>(*window, name);
            QCOMPARE(Items(list), parities);
            QCOMPARE(list->currentText(), QString("Even"));
            QVERIFY(!list->isEditable());
        }
        auto* direction = Find<QComboBox>(*window, "directionList");
        QCOMPARE(Items(direction), QStringList({"Automatic", "RTS"}));
        QCOMPARE(direction->currentIndex(), 0);
        QVERIFY(!direction->isEditable());
        QCOMPARE(Find<QLabel>(*window, "directionInUseText")->text(), QString());
        for (const char* name : {"addressField", "newAddressField"}) {
            auto* field = Find<QSpinBox>(*window, name);
            QCOMPARE(field->value(), 247);
            QCOMPARE(field->minimum(), 1);
            QCOMPARE(field->maximum(), 247);
        }
        QCOMPARE(Find<QLabel>(*window, "measurementText")->text(), QString());
        QCOMPARE(Find<QLabel>(*window, "infoText")->text(),
                 QString("Modbus RTU\nSetup Tool\ntarnwell.example"));

        QVERIFY(window->Model().TicksRunning());
    }

    void layout_data()
    {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("at96dpi");
        // Labels may grow to the right when a wider font stands in for Tahoma.
        QTest::addColumn<bool>("mayGrow");
        const QString window = "mainWindow";
        const QString current = "currentGroup";
        const QString update = "updateGroup";
        QTest::newRow("portLabel") << window << QRect(24, 8, 49, 13) << true;
        QTest::newRow("portList") << window << QRect(24, 24, 85, 21) << false;
        QTest::newRow("findButton") << window << QRect(216, 20, 89, 25) << false;
        QTest::newRow("commissionButton") << window << QRect(117, 20, 91, 25) << false;
        QTest::newRow("currentGroup") << window << QRect(8, 56, 305, 73) << false;
        QTest::newRow("baudLabel") << current << QRect(16, 24, 44, 13) << true;
        QTest::newRow("parityLabel") << current << QRect(112, 24, 28, 13) << true;
        QTest::newRow("addressLabel") << current << QRect(208, 24, 39, 13) << true;
        QTest::newRow("baudList") << current << QRect(16, 40, 85, 21) << false;
        QTest::newRow("parityList") << current << QRect(112, 40, 85, 21) << false;
        QTest::newRow("addressField") << current << QRect(208, 40, 86, 21) << false;
        QTest::newRow("updateGroup") << window << QRect(8, 136, 305, 113) << false;
        QTest::newRow("newBaudLabel") << update << QRect(16, 24, 68, 13) << true;
        QTest::newRow("newParityLabel") << update << QRect(112, 24, 52, 13) << true;
        QTest::newRow("newAddressLabel") << update << QRect(208, 24, 63, 13) << true;
        QTest::newRow("newBaudList") << update << QRect(16, 40, 85, 21) << false;
        QTest::newRow("newParityList") << update << QRect(112, 40, 85, 21) << false;
        QTest::newRow("newAddressField") << update << QRect(208, 40, 86, 21) << false;
        QTest::newRow("setButton") << update << QRect(208, 80, 89, 25) << false;
        QTest::newRow("measurementLabel") << window << QRect(24, 264, 65, 13) << true;
        QTest::newRow("measurementFrame") << window << QRect(16, 280, 161, 21) << false;
        QTest::newRow("measurementText") << window << QRect(24, 283, 145, 17) << false;
        QTest::newRow("infoText") << window << QRect(208, 264, 105, 41) << false;
        QTest::newRow("recordButton") << window << QRect(16, 384, 89, 25) << false;
        QTest::newRow("recordText") << window << QRect(112, 380, 193, 41) << false;
        QTest::newRow("directionLabel") << window << QRect(16, 432, 46, 13) << true;
        QTest::newRow("directionList") << window << QRect(68, 428, 85, 21) << false;
        QTest::newRow("directionInUseText") << window << QRect(161, 432, 152, 13) << true;
    }

    void layout()
    {
        QFETCH(QString, parent);
        QFETCH(QRect, at96dpi);
        QFETCH(bool, mayGrow);
        const double scale = Scale();
        const QRect expected(qRound(at96dpi.x() * scale), qRound(at96dpi.y() * scale),
                             qRound(at96dpi.width() * scale), qRound(at96dpi.height() * scale));

        auto* control = Find<QWidget>(*window, QTest::currentDataTag());
        QCOMPARE(control->parentWidget()->objectName(), parent);
        if (mayGrow) {
            QCOMPARE(control->pos(), expected.topLeft());
            QVERIFY(control->width() >= expected.width());
            QCOMPARE(control->height(), expected.height());
        } else {
            QCOMPARE(control->geometry(), expected);
        }
    }

    void windowIsFixedWithCloseBoxOnly()
    {
        // 67 taller than the layout's 320 for the line beneath the measurement and the
        // buttons of the monitor and the trend, 37 more for the record of readings' row and
        // 28 for the line's direction.
        const QSize client(qRound(322 * Scale()), qRound(452 * Scale()));
        QCOMPARE(window->size(), client);
        QCOMPARE(window->minimumSize(), client);
        QCOMPARE(window->maximumSize(), client);
        const Qt::WindowFlags flags = window->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    }

    // The frame, title bar and borders included, is what sits in the middle of the screen;
    // the offscreen platform draws a frame of its own, as a window manager would.
    void frameIsCentredOnScreen()
    {
        ShowActive();
        QVERIFY2(window->frameGeometry() != window->geometry(), "the platform gives no frame");
        QCOMPARE(window->frameGeometry().center(), window->screen()->availableGeometry().center());
    }

    // Rows of 13 pixels at 96 dpi, every one of them while there are no more than 16.
    void listsDropDownRowsOfTheLayoutsHeight()
    {
        StopTicks();
        ShowActive();
        const int row = qRound(13 * Scale());
        for (QComboBox* list : window->findChildren<QComboBox*>()) {
            const DroppedDown dropped = DropDown(list);
            if (list->count() == 0)
                continue;  // no serial port on this machine: the port list has no rows
            QVERIFY2(std::ranges::all_of(dropped.rowHeights, [&](int h) { return h == row; }),
                     qPrintable(list->objectName()));
            QCOMPARE(list->maxVisibleItems(), 16);
            QCOMPARE(dropped.shownHeight, std::min(list->count(), 16) * row);
        }
    }

    // An editable list of more entries, as the port list on a machine with many ports.
    void longListDropsDownSixteenRowsAtATime()
    {
        ShowActive();
        auto* list = new QComboBox(window.get());
        list->setEditable(true);
        for (int port = 1; port <= 40; ++port)
            list->addItem(QString("ttyS%1").arg(port));
        SetDropDownRows(list, 16, 13);
        list->show();
        QCOMPARE(DropDown(list).shownHeight, 16 * 13);
    }

    void measurementFrameLooksEnabled()
    {
        auto* frame = Find<QLineEdit>(*window, "measurementFrame");
        QVERIFY(!frame->isEnabled());
        for (auto role : {QPalette::Base, QPalette::Text, QPalette::Window, QPalette::Mid})
            QCOMPARE(frame->palette().color(QPalette::Disabled, role),
                     frame->palette().color(QPalette::Active, role));
        QVERIFY(Find<QLabel>(*window, "measurementText")->font().bold());
        QVERIFY(Find<QLabel>(*window, "measurementText")->geometry().intersects(frame->geometry()));
    }

    // Whatever font stands in for Tahoma, no text loses its end.
    void textsFit()
    {
        for (QLabel* label : window->findChildren<QLabel*>()) {
            const QFontMetrics metrics(label->font());
            for (const QString& line : label->text().split('\n'))
                QVERIFY2(metrics.horizontalAdvance(line) <= label->contentsRect().width(),
                         qPrintable(label->objectName() + ": " + line));
        }
        for (QComboBox* list : window->findChildren<QComboBox*>()) {
            QStyleOptionComboBox option;
            option.initFrom(list);
            option.editable = list->isEditable();
            const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                              QStyle::SC_ComboBoxEditField, list);
            // The port list must also show a typed pseudo-terminal path whole.
            QStringList texts = Items(list);
            if (list->isEditable())
                texts << "/dev/pts/10";
            for (const QString& item : texts)
                QVERIFY2(list->fontMetrics().horizontalAdvance(item) <= field.width(),
                         qPrintable(list->objectName() + ": " + item));
        }

        // Measurement texts as wide as those the frame was made for in Tahoma.
        auto* text = Find<QLabel>(*window, "measurementText");
        for (const char* shown : {"21.500    1.000    -2.000  ", "655.35  655.35  655.35",
                                  "-20.125    100.000    -0.500  "}) {
            window->Model().SetMeasurement(shown, MeasurementGreen);
            QVERIFY2(QFontMetrics(text->font()).horizontalAdvance(shown) <=
                         text->contentsRect().width(),
                     shown);
            QCOMPARE(text->text(), QString(shown));
        }
        // Every word the direction's row can show stays within its label.
        auto* way = Find<QLabel>(*window, "directionInUseText");
        for (DirectionWay inUse :
             {DirectionWay::DriverRts, DirectionWay::TimedRts, DirectionWay::RtsMissing}) {
            const QString words =
                QString::fromStdString(DirectionStatus(LineDirection::Rts, inUse));
            window->ShowDirectionStatus(words.toStdString());
            QVERIFY2(QFontMetrics(way->font()).horizontalAdvance(words) <=
                         way->contentsRect().width(),
                     qPrintable(words));
        }

        // A short text takes the full size back.
        window->Model().SetMeasurement("No sensor", MeasurementRed);
        QCOMPARE(text->font().pointSizeF(), window->font().pointSizeF());

        // The longest words beneath the measurement, wrapped, stay within their label.
        auto* why = Find<QLabel>(*window, "diagnosisText");
        for (const char* words :
             {"The sensor answers with exception 11 (gateway target device failed to respond).",
              "The sensor answers with exception 2 (illegal data address): it does not use "
              "either known register map.",
              "The port reports 4294967295 parity and 4294967295 framing errors: the baud rate "
              "or parity is wrong, or the line is noisy.",
              "The sensor sends a reply of 249 bytes to a request for 4 registers: it does not "
              "use either known register map."}) {
            window->Model().SetDiagnosis(words);
            QVERIFY2(why->heightForWidth(why->width()) <= why->height(), words);
        }
        window->Model().SetDiagnosis("");
    }

    void measurementColour()
    {
        auto* text = Find<QLabel>(*window, "measurementText");
        window->Model().SetMeasurement("1.25  0.00  655.35", MeasurementGreen);
        QCOMPARE(text->palette().color(text->foregroundRole()), QColor(0, 128, 0));
        window->Model().SetMeasurement("No sensor", MeasurementRed);
        QCOMPARE(text->palette().color(text->foregroundRole()), QColor(255, 0, 0));
    }

    void tabOrder()
    {
        ShowActive();
        Find<QComboBox>(*window, "portList")->setFocus();
        const QStringList expected{"findButton",    "commissionButton", "baudList",
                                   "parityList",    "addressField",     "newBaudList",
                                   "newParityList", "newAddressField",  "setButton",
                                   "recordButton",  "directionList",    "portList"};
        QStringList visited;
        for (int i = 0; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << FocusedControl();
        }
        QCOMPARE(visited, expected);
    }

    // The request is raised once however often Set is pressed before the next tick; the
    // tick then shows the one "Error" box the missing port calls for, and no other.
    void setRaisesOneRequest()
    {
        StopTicks();
        ShowActive();
        TypeInto(Find<QComboBox>(*window, "portList")->lineEdit(), MissingPort);
        auto* set = Find<QPushButton>(*window, "setButton");
        QTest::mouseClick(set, Qt::LeftButton);
        QTest::mouseClick(set, Qt::LeftButton);
        QVERIFY(window->Model().SetPending());
        QCOMPARE(FocusedControl(), QString("setButton"));

        MessageBoxCloser closer;
        for (int tick = 0; tick < 10; ++tick)
            window->TickNow();
        // The ticks run on the line's thread; the tenth polled the missing port.
        auto* text = Find<QLabel>(*window, "measurementText");
        QTRY_COMPARE(text->text(), QString("No sensor"));
        QCOMPARE(closer.shown.size(), 1);
        const ShownMessage& box = closer.shown.front();
        QCOMPARE(box.caption, QString("Error"));
        QCOMPARE(box.text, QString("Can not open serial port \"%1\"").arg(MissingPort));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.buttonCount, 1);
        QCOMPARE(box.modality, Qt::ApplicationModal);
        QVERIFY2(!box.details.isEmpty(), "the system's reason goes with the box");
        QVERIFY(!window->Model().SetPending());
        QCOMPARE(window->Model().Schedule().commandFlags, uint8_t(0));
        QCOMPARE(text->palette().color(text->foregroundRole()), QColor(255, 0, 0));
        QTRY_VERIFY2(window->Model().TicksRunning(), "the tick restarts them");
    }

    void successTextBreaksLine()
    {
        MessageBoxCloser closer;
        window->Model().ShowMessage("Success.\rPlease power off and power on the sensor.",
                                    "Parameters updated", MessageIcon::Information, "");
        QCOMPARE(closer.shown.size(), 1);
        QCOMPARE(closer.shown[0].text,
                 QString("Success.\nPlease power off and power on the sensor."));
        QCOMPARE(closer.shown[0].caption, QString("Parameters updated"));
        QCOMPARE(closer.shown[0].icon, QMessageBox::Information);
        QCOMPARE(closer.shown[0].details, QString());
    }

    // What the field shows once the focus has moved on to Set, and what the cycle reads
    // meanwhile: always the number shown, or the last one while nothing valid stands.
    void addressFieldKeepsInRange_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("readWhileTyping");
        QTest::addColumn<QString>("shownAfterwards");
        QTest::newRow("in range") << "12" << 12 << "12";
        QTest::newRow("third digit beyond 247 refused") << "300" << 30 << "30";
        QTest::newRow("248") << "248" << 24 << "24";
        QTest::newRow("zero") << "0" << 247 << "247";
        QTest::newRow("emptied") << "" << 247 << "247";
        QTest::newRow("letters refused") << "abc" << 247 << "247";
    }

    void addressFieldKeepsInRange()
    {
        QFETCH(QString, typed);
        QFETCH(int, readWhileTyping);
        QFETCH(QString, shownAfterwards);
        StopTicks();
        ShowActive();

        auto* field = Find<QSpinBox>(*window, "addressField");
        TypeInto(field, typed);
        QCOMPARE(window->Model().Selections().present.address, readWhileTyping);

        QTest::mouseClick(Find<QPushButton>(*window, "setButton"), Qt::LeftButton);
        QCOMPARE(field->text(), shownAfterwards);
        QCOMPARE(window->Model().Selections().present.address, shownAfterwards.toInt());
    }

    // Dropping the list down reads the ports again without touching what was typed.
    // Record... from the keyboard: the file dialog offers a dated name and takes a path; the
    // window says where it records and the button stops it; every poll, here of a port that
    // cannot be opened, is a row on the disk; a second press ends the record.
    void recordFromTheKeyboard()
    {
        ShowActive();
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("Prüfung readings.csv"));
        TypeInto(Find<QComboBox>(*window, "portList"), MissingPort);
        auto* button = Find<QPushButton>(*window, "recordButton");
        button->setFocus();
        QString offered;
        const FileDialogAnswer answer([&](QFileDialog& files) {
            offered = QFileInfo(files.selectedFiles().value(0)).fileName();
            // The name field holds the keyboard; QTest types ASCII only, so the umlaut is put.
            auto* name = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            if (!name) {
                files.reject();
                return;
            }
            name->setText(path);
            QTest::keyClick(name, Qt::Key_Return);
        });
        QTest::keyClick(button, Qt::Key_Space);
        QCOMPARE(offered, QDate::currentDate().toString("'readings 'yyyy-MM-dd'.csv'"));
        QCOMPARE(button->text(), QString("Stop recording"));
        QCOMPARE(Find<QLabel>(*window, "recordText")->text(),
                 "Recording to " + path + ". \"Stop recording\" ends it.");

        const auto contents = [&path] {
            QFile record(path);
            return record.open(QIODevice::ReadOnly) ? record.readAll() : QByteArray();
        };
        QTRY_VERIFY_WITH_TIMEOUT(contents().contains(",port-unusable\r\n"), 5000);
        QVERIFY(contents().startsWith("time,port,address,baud,parity,profile,"));

        QApplication::setActiveWindow(window.get());
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        QCOMPARE(button->text(), QString("Record..."));
        QCOMPARE(Find<QLabel>(*window, "recordText")->text(), QString());
    }

    void portListKeepsTypedName()
    {
        StopTicks();
        ShowActive();
        auto* port = Find<QComboBox>(*window, "portList");
        port->addItem("ttyGONE0");  // a port unplugged since the list was filled
        TypeInto(port->lineEdit(), "ttyTYPED7");
        port->showPopup();
        port->hidePopup();
        QCOMPARE(Items(port), PortComboBox::PortsPresent());
        QCOMPARE(port->currentText(), QString("ttyTYPED7"));
        QCOMPARE(window->PortNameText(), std::string("ttyTYPED7"));
    }

    // Two adapters of one kind are told apart by the tooltip of their item; an on-board
    // port has none. The ports come from a sysfs tree of the test's own.
    void portListNamesEachAdapter()
    {
        QTemporaryDir sysfs;
        QVERIFY(sysfs.isValid());
        const fs::path root = sysfs.path().toStdString();
        const fs::path hub = root / "devices" / "usb1";
        const struct {
            const char* tty;
            fs::path device;
        } ttys[] = {
            {"ttyUSB0", hub / "1-1" / "1-1:1.0" / "ttyUSB0"},
            {"ttyUSB1", hub / "1-2" / "1-2:1.0" / "ttyUSB1"},
            {"ttyS4", root / "devices" / "platform" / "serial8250"},
        };
        for (const auto& t : ttys) {
            fs::create_directories(t.device);
            fs::create_directories(root / "class" / "tty" / t.tty);
            fs::create_directory_symlink(t.device, root / "class" / "tty" / t.tty / "device");
        }
        for (const auto& [device, serial] :
             {std::pair(hub / "1-1", "A50285BI"), std::pair(hub / "1-2", "A50285BJ")}) {
            std::ofstream(device / "idVendor") << "0403\n";
            std::ofstream(device / "manufacturer") << "FTDI\n";
            std::ofstream(device / "product") << "FT232R USB UART\n";
            std::ofstream(device / "serial") << serial << "\n";
        }

        PortComboBox list(nullptr, root);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QComboBox& dropDown = list;  // as the technician's click reaches it
        dropDown.showPopup();
        dropDown.hidePopup();
        QCOMPARE(Items(&list), QStringList({"ttyS4", "ttyUSB0", "ttyUSB1"}));
        QStringList tips;
        for (int i = 0; i < list.count(); ++i)
            tips << list.itemData(i, Qt::ToolTipRole).toString();
        QCOMPARE(tips,
                 QStringList({"", "FTDI FT232R USB UART, serial A50285BI",
                              "FTDI FT232R USB UART, serial A50285BJ"}));
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
