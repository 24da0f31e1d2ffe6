// The job queue of the line's thread: a mutex and a condition variable, nothing cleverer,
// since jobs come at most every 100 ms.
#include "line_worker.h"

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
    {
        std::lock_guard lock(mutex);
        if (stopping)
            return;
        jobs.push_back(std::move(job));
    }
    posted.notify_one();
}

void LineWorker::Stop()
{
    {
        std::lock_guard lock(mutex);
        stopping = true;
        jobs.clear();
    }
    interrupt.Raise();
    posted.notify_one();
    if (thread.joinable())
        thread.join();
}

void LineWorker::Run()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex);
            posted.wait(lock, [this] { return stopping || !jobs.empty(); });
            if (stopping)
                return;
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        try {
            job();
        } catch (...) {
            if (onException)
                onException(std::current_exception());
        }
    }
}
