// Calls from the line's thread to the window's, whichever toolkit draws the window: what a
// tick shows reaches the controls only on the thread that owns them, in the order the tick
// made the calls. The queue is shared; how the window's loop is woken is the toolkit's.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

class ThreadCalls {
public:
    using Call = std::function<void()>;
    ThreadCalls() = default;
    ThreadCalls(const ThreadCalls&) = delete;
    ThreadCalls& operator=(const ThreadCalls&) = delete;
    virtual ~ThreadCalls() = default;

    // From any thread; the call runs on the window's thread when its message loop next turns.
    void Post(Call call);
    // From a thread other than the window's: posts the call and waits until it has run. False
    // when the calls were abandoned before it finished.
    bool PostAndWait(Call call);
    // On the window's thread, when it goes away: drops the calls not yet run, ends every wait
    // in PostAndWait and takes no more calls.
    void Abandon();

protected:
    // After each Post, without the lock: the window's loop is to turn and take the call.
    virtual void Wake() = 0;
    // On the window's thread: the oldest call not yet run. When there is none (or the calls
    // were abandoned) it returns false and runs whenNone under the lock, so a wake can be
    // cleared without losing one that a Post is about to give.
    bool TakeNext(Call& call, const std::function<void()>& whenNone = {});

private:
    std::mutex mutex;
    std::condition_variable finished;
    std::deque<Call> calls;  // guarded by mutex
    bool abandoned = false;  // guarded by mutex
};
