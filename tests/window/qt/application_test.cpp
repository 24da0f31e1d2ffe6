// An exception that escapes an event handler must reach the technician as an error
// dialog and leave the program running, not end it.
#include "application.h"
#include "line_worker.h"
#include "message_box_closer.h"
#include "window_thread_calls.h"

#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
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

    // A tick that fails every time must not stack a box on the open one every 100 ms: the
    // line's thread goes on only once the technician has closed the box.
    void theLineWaitsUntilTheExceptionsBoxIsClosed()
    {
        constexpr int ReadingMs = 300;
        MessageBoxCloser closer(ReadingMs);
        WindowThreadCalls calls;
        std::atomic<long long> waitedMs{-1};
        {
            LineWorker worker([&calls](std::exception_ptr e) { calls.Rethrow(e); });
            std::atomic<std::chrono::steady_clock::rep> thrownAt{0};
            worker.Post([&thrownAt] {
                thrownAt = std::chrono::steady_clock::now().time_since_epoch().count();
                throw std::runtime_error("The line fell again.");
            });
            worker.Post([&] {
                waitedMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now().time_since_epoch() -
                               std::chrono::steady_clock::duration(thrownAt.load()))
                               .count();
            });
            QTRY_VERIFY(waitedMs >= 0);
        }
        QCOMPARE(closer.shown.size(), 1);
        QVERIFY2(waitedMs >= ReadingMs, qPrintable(QString("%1 ms").arg(waitedMs.load())));
    }

    // Without its eventfd the queue could never run a call, and the first box of a tick
    // would hold the line's thread for good: it refuses to exist instead.
    void callsRefuseToStartWithoutAnEventDescriptor()
    {
        // A limit at the lowest free descriptor leaves the next one nowhere to go.
        int lowestFree = 0;
        while (fcntl(lowestFree, F_GETFD) != -1)
            ++lowestFree;
        rlimit original{};
        QCOMPARE(getrlimit(RLIMIT_NOFILE, &original), 0);
        rlimit lowered = original;
        lowered.rlim_cur = static_cast<rlim_t>(lowestFree);
        QCOMPARE(setrlimit(RLIMIT_NOFILE, &lowered), 0);
        bool refused = false;
        try {
            WindowThreadCalls calls;
        } catch (const std::runtime_error&) {
            refused = true;
        }
        QCOMPARE(setrlimit(RLIMIT_NOFILE, &original), 0);
        QVERIFY(refused);
    }
};

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "application_test.moc"
