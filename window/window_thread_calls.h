// Calls from the line's thread to the window's: what a tick shows reaches the widgets only on
// the thread that owns them, in the order the tick made the calls.
//
// The handover is a mutex-guarded queue and an eventfd the window's event loop watches,
// rather than Qt's queued connections, so the hand-over is visible to ThreadSanitizer, which
// cannot see the synchronisation inside an uninstrumented Qt.
#pragma once

#include "line_interrupt.h"

#include <QSocketNotifier>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>

class WindowThreadCalls {
public:
    using Call = std::function<void()>;

    // On the window's thread, once the application exists. Throws when the system has no
    // eventfd to give, rather than start a queue nothing would ever run.
    WindowThreadCalls();
    WindowThreadCalls(const WindowThreadCalls&) = delete;
    WindowThreadCalls& operator=(const WindowThreadCalls&) = delete;

    // From any thread; the call runs on the window's thread when its event loop next turns.
    // An exception a call throws goes to the application like any event handler's, and the
    // calls after it still run.
    void Post(Call call);

    // From a thread other than the window's: shows the exception on the window's thread in
    // the application's exception dialog, and waits until the technician has closed it (or
    // the calls are abandoned), so whatever failed is not tried again behind the box.
    void Rethrow(std::exception_ptr exception);

    // From a thread other than the window's: posts the call and waits until it has run. False
    // when the calls were abandoned before it finished.
    bool PostAndWait(Call call);

    // On the window's thread, when it goes away: drops the calls not yet run, ends every wait
    // in PostAndWait and takes no more calls.
    void Abandon();

private:
    void RunPosted();

    std::mutex mutex;
    std::condition_variable finished;
    std::deque<Call> calls;  // guarded by mutex
    bool abandoned = false;  // guarded by mutex
    LineInterrupt wake;      // raised while calls may be waiting
    QSocketNotifier notifier;
};
