// Calls from the line's thread to the window's: what a tick shows reaches the widgets only on
// the thread that owns them, in the order the tick made the calls.
//
// The handover is a mutex-guarded queue and an eventfd the window's event loop watches,
// rather than Qt's queued connections, so the hand-over is visible to ThreadSanitizer, which
// cannot see the synchronisation inside an uninstrumented Qt.
#pragma once

#include "line_interrupt.h"
#include "thread_calls.h"

#include <QSocketNotifier>

#include <exception>

class WindowThreadCalls : public ThreadCalls {
public:
    // On the window's thread, once the application exists. Throws when the system has no
    // eventfd to give, rather than start a queue nothing would ever run. An exception a call
    // throws goes to the application like any event handler's, and the calls after it still
    // run.
    WindowThreadCalls();

    // From a thread other than the window's: shows the exception on the window's thread in
    // the application's exception dialog, and waits until the technician has closed it (or
    // the calls are abandoned), so whatever failed is not tried again behind the box.
    void Rethrow(std::exception_ptr exception);

private:
    void Wake() override { wake.Raise(); }
    void RunPosted();

    LineInterrupt wake;  // raised while calls may be waiting
    QSocketNotifier notifier;
};
