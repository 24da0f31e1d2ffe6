// The job queue and the tick clock of the line's thread: one mutex and one condition
// variable, nothing cleverer, since something happens at most every 100 ms. The thread
// times the ticks itself, so an idle tick wakes no other thread.
#include "line_worker.h"

#include <utility>

LineWorker::LineWorker(ExceptionHandler onException)
    : onException(std::move(onException))
    , thread([this] { Run(); })
{
}

LineWorker::~LineWorker()
{
    Stop();
}

void LineWorker::Post(Job job)
{
    Post(std::move(job), nullptr);
}

void LineWorker::Post(Job job, std::shared_ptr<LineInterrupt> cancel)
{
    {
        std::lock_guard lock(mutex);
        if (stopping)
            return;
        jobs.push_back({std::move(job), std::move(cancel)});
    }
    posted.notify_one();
}

void LineWorker::SetCadence(Job newTick, std::chrono::milliseconds interval)
{
    {
        std::lock_guard lock(mutex);
        tick = std::move(newTick);
        tickInterval = interval;
    }
    posted.notify_one();
}

void LineWorker::PauseCadence()
{
    std::lock_guard lock(mutex);
    cadencePaused = true;
}

void LineWorker::ResumeCadence()
{
    {
        std::lock_guard lock(mutex);
        cadencePaused = false;
        nextTick = Clock::now() + tickInterval;
    }
    posted.notify_one();
}

void LineWorker::TickNow()
{
    {
        std::lock_guard lock(mutex);
        tickNow = true;
    }
    posted.notify_one();
}

void LineWorker::Stop()
{
    std::deque<Posted> dropped;
    std::shared_ptr<LineInterrupt> cancel;
    {
        std::lock_guard lock(mutex);
        stopping = true;
        dropped.swap(jobs);
        cancel = runningCancel;
    }
    interrupt.Raise();
    if (cancel)
        cancel->Raise();
    posted.notify_one();
    if (thread.joinable())
        thread.join();
}

bool LineWorker::TickDue(Clock::time_point now) const
{
    return tick && (tickNow || (!cadencePaused && now >= nextTick));
}

void LineWorker::Run()
{
    std::unique_lock lock(mutex);
    for (;;) {
        if (stopping)
            return;
        if (!jobs.empty()) {
            Posted next = std::move(jobs.front());
            jobs.pop_front();
            runningCancel = next.cancel;
            lock.unlock();
            RunGuarded(next.job);
            next = {};  // whatever the job holds goes before the lock is taken again
            lock.lock();
            runningCancel.reset();
            continue;
        }
        if (TickDue(Clock::now())) {
            tickNow = false;
            const Job thisTick = tick;
            lock.unlock();
            RunGuarded(thisTick);
            lock.lock();
            // From the end of the tick, boxes and exception handler included, as the next
            // tick of the window's timer came 100 ms after the previous one had finished.
            nextTick = Clock::now() + tickInterval;
            continue;
        }
        if (tick && !cadencePaused)
            posted.wait_until(lock, nextTick);
        else
            posted.wait(lock);
    }
}

void LineWorker::RunGuarded(const Job& job)
{
    try {
        job();
    } catch (...) {
        if (!onException)
            return;
        try {
            onException(std::current_exception());
        } catch (...) {
            // The handler was the last place to report to; what it throws has nowhere left
            // to go, and the line must go on.
        }
    }
}
