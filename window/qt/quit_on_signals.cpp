// The handler may only write to a pipe; the window's thread reads it and leaves the loops.
#include "quit_on_signals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

// The handler's only way to the window's thread.
int signalPipe[2] = {-1, -1};

void OnSignal(int)
{
    // The code it interrupts may be about to read errno, which the write may change.
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds a quit the window's thread has yet to take.
    [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

bool QuitOnTerminationSignals(QCoreApplication& application)
{
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &application);
    QObject::connect(notifier, &QSocketNotifier::activated, &application, [] {
        char bytes[16];
        while (read(signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        // exit, not quit: quit asks the windows first, and a dialog waiting for its line job
        // to report would refuse, leaving a program the system then kills without a record.
        QCoreApplication::exit(0);
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // A second signal finds the default action: the program ends even if the window hangs.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        sigaction(signal, &action, nullptr);
    return true;
}
