// The window's side of the hand-over: the event loop wakes on the eventfd and runs what
// arrived, one call at a time, so a call that throws or opens a modal box leaves the rest
// queued for the next turn instead of losing them.
#include "window_thread_calls.h"

#include "application.h"

#include <stdexcept>

WindowThreadCalls::WindowThreadCalls()
    : notifier(wake.Fd(), QSocketNotifier::Read)
{
    // Without its descriptor nothing would ever wake the window for a call, and the first
    // message box of a tick would hold the line's thread for good.
    if (!notifier.isValid())
        throw std::runtime_error("The window cannot take calls from the line's thread: the "
                                 "system gave no event descriptor (too many open files?).");
    QObject::connect(&notifier, &QSocketNotifier::activated, [this] { RunPosted(); });
}

void WindowThreadCalls::Rethrow(std::exception_ptr exception)
{
    // Shown by the call itself rather than thrown out of it: the wait must last as long as
    // the dialog, and a thrown call counts as done before the application catches it.
    PostAndWait([exception] { TApplication::ShowException(ExceptionMessage(exception)); });
}

void WindowThreadCalls::RunPosted()
{
    Call call;
    while (TakeNext(call, [this] { wake.Clear(); })) {
        // The wake stays raised meanwhile: if the call throws, the loop comes back for the rest.
        call();
    }
}
