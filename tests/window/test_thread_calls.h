// The test's thread as the window's, for the jobs that hand their results back through the
// window's call queue: it runs the posted calls while it waits for what the test expects.
#pragma once

#include "thread_calls.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

class TestThreadCalls : public ThreadCalls {
public:
    // Runs calls until done holds or the time is up; done is checked between calls.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds within)
    {
        const auto until = std::chrono::steady_clock::now() + within;
        while (!done()) {
            Call call;
            if (TakeNext(call)) {
                call();
                continue;
            }
            std::unique_lock lock(mutex);
            if (!woken.wait_until(lock, until, [this] { return wakes > 0; }))
                return done();
            wakes = 0;
        }
        return true;
    }

private:
    void Wake() override
    {
        std::lock_guard lock(mutex);
        ++wakes;
        woken.notify_one();
    }

    std::mutex mutex;
    std::condition_variable woken;
    int wakes = 0;  // guarded by mutex
};
