// The real window as the kernel tier watches it inside the guest, where no test framework
// drives it: shows it on the offscreen platform, types the port given into "Serial Port" as
// a technician would, and prints the measurement and the words beneath it each time either
// changes, until it is ended.
#include "main_window.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PORT\n", argv[0]);
        return 2;
    }
    MainWindow window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fputs("the window did not come up\n", stderr);
        return 1;
    }
    QLineEdit* port = window.findChild<QComboBox*>("portList")->lineEdit();
    port->setFocus();
    port->selectAll();
    QTest::keyClicks(port, QString::fromLocal8Bit(argv[1]));

    const auto* text = window.findChild<QLabel*>("measurementText");
    const auto* words = window.findChild<QLabel*>("diagnosisText");
    QString shown;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        const QString now = text->text() + " | " + words->text();
        if (now == shown)
            return;
        shown = now;
        std::printf("%s\n", now.toUtf8().constData());
        std::fflush(stdout);
    });
    look.start(20);
    return QApplication::exec();
}
