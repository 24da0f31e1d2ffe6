// The window's side of the hand-over: the event loop wakes on the eventfd and runs what
// arrived, one call at a time, so a call that throws or opens a modal box leaves the rest
// queued for the next turn instead of losing them.
#include "window_thread_calls.h"

#include "application.h"

#include <memory>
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

void WindowThreadCalls::Post(Call call)
{
    {
        std::lock_guard lock(mutex);
        if (abandoned)
            return;
        calls.push_back(std::move(call));
    }
    wake.Raise();
}

void WindowThreadCalls::Rethrow(std::exception_ptr exception)
{
    // Shown by the call itself rather than thrown out of it: the wait must last as long as
    // the dialog, and a thrown call counts as done before the application catches it.
    PostAndWait([exception] { TApplication::ShowException(ExceptionMessage(exception)); });
}

bool WindowThreadCalls::PostAndWait(Call call)
{
    // Shared with the posted call, which may outlive this wait when the calls are abandoned
    // while it runs (a modal box does not end with its window).
    auto done = std::make_shared<bool>(false);
    Post([this, done, call = std::move(call)] {
        struct MarkDone {
            WindowThreadCalls& calls;
            const std::shared_ptr<bool>& done;
            ~MarkDone()
            {
                std::lock_guard lock(calls.mutex);
                *done = true;
                calls.finished.notify_all();
            }
        } markDone{*this, done};
        call();
    });
    std::unique_lock lock(mutex);
    finished.wait(lock, [&] { return *done || abandoned; });
    return *done;
}

void WindowThreadCalls::Abandon()
{
    {
        std::lock_guard lock(mutex);
        abandoned = true;
        calls.clear();
    }
    finished.notify_all();
}

void WindowThreadCalls::RunPosted()
{
    for (;;) {
        Call call;
        {
            std::lock_guard lock(mutex);
            if (calls.empty() || abandoned) {
                wake.Clear();
                return;
            }
            call = std::move(calls.front());
            calls.pop_front();
        }
        // The wake stays raised meanwhile: if the call throws, the loop comes back for the rest.
        call();
    }
}
