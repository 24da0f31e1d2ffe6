// The one thread that talks on the line: the tick's poll and parameter change (and any other
// job that needs the port) run here in the order they were posted, so whatever the line
// does, the thread that posted them never waits for it.
#pragma once

#include "line_interrupt.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

class LineWorker {
public:
    using Job = std::function<void()>;
    // Called on the worker's thread with an exception that escaped a job; the worker goes on
    // with the next job. It must not throw.
    using ExceptionHandler = std::function<void(std::exception_ptr)>;

    explicit LineWorker(ExceptionHandler onException);
    ~LineWorker();  // Stop
    LineWorker(const LineWorker&) = delete;
    LineWorker& operator=(const LineWorker&) = delete;

    // Jobs posted after Stop are dropped.
    void Post(Job job);

    // Raises the interrupt, so the running job's waits end at once, drops the jobs not yet
    // started and joins the thread. The interrupt stays raised.
    void Stop();

    // For the port's waits and the jobs' pauses; raising it ends the running job's waits
    // without stopping the worker.
    LineInterrupt& Interrupt() { return interrupt; }

private:
    void Run();

    const ExceptionHandler onException;
    LineInterrupt interrupt;
    std::mutex mutex;
    std::condition_variable posted;
    std::deque<Job> jobs;   // guarded by mutex
    bool stopping = false;  // guarded by mutex
    std::thread thread;     // last, so it starts once everything it uses exists
};
