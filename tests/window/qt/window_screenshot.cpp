// Takes the picture of the window the README shows: the real window against a virtual
// sensor, the sensor's path typed into "Serial Port" as a technician would, measurements
// in. scripts/screenshot runs it under Xvfb. Given a second file, it also takes the "Find
// sensor" dialog once it has found that sensor, and given a third the "Commission" dialog as
// it opens, for checking their looks at any resolution.
#include "commission_dialog.h"
#include "find_dialog.h"
#include "main_window.h"
#include "virtual_sensor.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: %s FILE.png [FIND.png [COMMISSION.png]]\n", argv[0]);
        return 2;
    }

    VirtualSensor sensor(SensorOptions{});
    if (!sensor.Start()) {
        std::fputs("the virtual sensor did not start\n", stderr);
        return 1;
    }

    MainWindow window;
    window.show();
    // A bare X server has no window manager to make the window active; shown is enough.
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fputs("the window did not come up\n", stderr);
        return 1;
    }

    QLineEdit* port = window.findChild<QComboBox*>("portList")->lineEdit();
    port->setFocus();
    port->selectAll();
    QTest::keyClicks(port, QString::fromStdString(sensor.DevicePath()));

    auto* text = window.findChild<QLabel*>("measurementText");
    QDeadlineTimer deadline(5000);
    while (text->text().isEmpty() && !deadline.hasExpired())
        QTest::qWait(50);
    if (text->text() == "No sensor" || text->text().isEmpty()) {
        std::fputs("no measurements from the virtual sensor\n", stderr);
        return 1;
    }

    if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    if (argc == 2)
        return 0;

    window.findChild<QPushButton*>("findButton")->click();
    auto* dialog = window.findChild<FindDialog*>();
    auto* found = dialog->findChild<QListWidget*>("findFoundList");
    deadline.setRemainingTime(5000);
    while (found->count() == 0 && !deadline.hasExpired())
        QTest::qWait(50);
    QTest::qWait(200);
    if (found->count() == 0 || !dialog->grab().save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "no picture of the dialog in %s\n", argv[2]);
        return 1;
    }
    if (argc == 3)
        return 0;

    // The search ends before the dialog goes, and only then may another dialog take the line.
    dialog->reject();
    deadline.setRemainingTime(5000);
    while (window.findChild<FindDialog*>() && !deadline.hasExpired())
        QTest::qWait(50);
    window.findChild<QPushButton*>("commissionButton")->click();
    auto* commission = window.findChild<CommissionDialog*>();
    QTest::qWait(200);
    if (!commission || !commission->grab().save(QString::fromLocal8Bit(argv[3]))) {
        std::fprintf(stderr, "no picture of the dialog in %s\n", argv[3]);
        return 1;
    }
    return 0;
}
