// The queue both windows' hand-overs share, with the wait a message box of a tick needs.
#include "thread_calls.h"

#include <memory>

void ThreadCalls::Post(Call call)
{
    {
        std::lock_guard lock(mutex);
        if (abandoned)
            return;
        calls.push_back(std::move(call));
    }
    Wake();
}

bool ThreadCalls::PostAndWait(Call call)
{
    // Shared with the posted call, which may outlive this wait when the calls are abandoned
    // while it runs (a modal box does not end with its window).
    auto done = std::make_shared<bool>(false);
    Post([this, done, call = std::move(call)] {
        struct MarkDone {
            ThreadCalls& calls;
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

void ThreadCalls::Abandon()
{
    {
        std::lock_guard lock(mutex);
        abandoned = true;
        calls.clear();
    }
    finished.notify_all();
}

bool ThreadCalls::TakeNext(Call& call, const std::function<void()>& whenNone)
{
    std::lock_guard lock(mutex);
    if (calls.empty() || abandoned) {
        if (whenNone)
            whenNone();
        return false;
    }
    call = std::move(calls.front());
    calls.pop_front();
    return true;
}
