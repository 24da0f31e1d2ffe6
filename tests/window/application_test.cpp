// An exception that escapes an event handler must reach the technician as an error
// dialog and leave the program running, not end it.
#include "application.h"
#include "line_worker.h"
#include "message_box_closer.h"
#include "window_thread_calls.h"

#include <QTest>
#include <QTimer>

#include <stdexcept>

class ApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void exceptionInHandlerIsShownAndLoopGoesOn()
    {
        MessageBoxCloser closer;
        bool ranAfterwards = false;
        QTimer::singleShot(0, [] { throw std::runtime_error("The sky fell."); });
        QTimer::singleShot(0, [] { throw 42; });
        QTimer::singleShot(10, [&] { ranAfterwards = true; });

        QTRY_VERIFY(ranAfterwards);
        QCOMPARE(closer.shown.size(), 2);
        QCOMPARE(closer.shown[0].text, QString("The sky fell."));
        QCOMPARE(closer.shown[0].caption, QApplication::applicationDisplayName());
        QCOMPARE(closer.shown[0].icon, QMessageBox::Critical);
        QCOMPARE(closer.shown[1].text, QString());
    }

    // A tick runs on the line's thread; what escapes it must reach the same dialog, and
    // what the line's thread hands over afterwards must still arrive.
    void exceptionOnTheLineThreadIsShownAndCallsGoOn()
    {
        MessageBoxCloser closer;
        WindowThreadCalls calls;
        bool ranAfterwards = false;
        {
            LineWorker worker([&calls](std::exception_ptr e) { calls.Rethrow(e); });
            worker.Post([] { throw std::runtime_error("The line fell."); });
            worker.Post([&] { calls.Post([&] { ranAfterwards = true; }); });
            QTRY_VERIFY(ranAfterwards);
        }
        QCOMPARE(closer.shown.size(), 1);
        QCOMPARE(closer.shown[0].text, QString("The line fell."));
        QCOMPARE(closer.shown[0].icon, QMessageBox::Critical);
    }
};

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "application_test.moc"
