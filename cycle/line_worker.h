// The one thread that talks on the line: the ticks of the cycle at their own cadence, and
// between them any other job that needs the port in the order it was posted, so whatever
// the line does, the thread that posted them never waits for it.
#pragma once

#include "line_interrupt.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class LineWorker {
public:
    using Job = std::function<void()>;
    // Called on the worker's thread with an exception that escaped a job or a tick; the
    // worker goes on once it returns (or throws). A tick that failed counts as ended when
    // the handler has returned, so a handler that waits for the technician holds the
    // next tick back until then.
    using ExceptionHandler = std::function<void(std::exception_ptr)>;

    explicit LineWorker(ExceptionHandler onException);
    ~LineWorker();  // Stop
    LineWorker(const LineWorker&) = delete;
    LineWorker& operator=(const LineWorker&) = delete;

    // Jobs posted after Stop are dropped.
    void Post(Job job);
    // A job with a cancellation of its own: raising cancel ends that job's waits (the job
    // sets it into the port for its run) and no other job's, a tick in flight included.
    // Stop raises it as well when the job is the one running.
    void Post(Job job, std::shared_ptr<LineInterrupt> cancel);

    // The cycle's cadence: tick runs interval after the end of the previous tick, in the
    // gaps between posted jobs, which go first. It starts paused.
    void SetCadence(Job tick, std::chrono::milliseconds interval);
    // No tick starts while paused; one in flight runs to its end.
    void PauseCadence();
    // The next tick comes one interval from now.
    void ResumeCadence();
    // A tick as soon as the jobs posted before it have run, paused or not; the cadence
    // counts its interval from that tick's end.
    void TickNow();

    // Raises the interrupt and the running job's own cancellation, so the running job's
    // waits end at once, drops the jobs not yet started and joins the thread. The interrupt
    // stays raised.
    void Stop();

    // For the ticks' port waits and pauses, and for jobs without a cancellation of their
    // own; raising it ends the running tick's waits without stopping the worker.
    LineInterrupt& Interrupt() { return interrupt; }

private:
    struct Posted {
        Job job;
        std::shared_ptr<LineInterrupt> cancel;  // null for a job without its own
    };
    using Clock = std::chrono::steady_clock;

    void Run();
    // Lock held: whether the cadence's tick is due at `now`.
    bool TickDue(Clock::time_point now) const;
    void RunGuarded(const Job& job);

    const ExceptionHandler onException;
    LineInterrupt interrupt;
    std::mutex mutex;
    std::condition_variable posted;
    // Guarded by mutex:
    std::deque<Posted> jobs;
    std::shared_ptr<LineInterrupt> runningCancel;  // of the job under way, if it has one
    Job tick;
    std::chrono::milliseconds tickInterval{0};
    bool cadencePaused = true;
    bool tickNow = false;
    Clock::time_point nextTick{};
    bool stopping = false;

    std::thread thread;  // last, so it starts once everything it uses exists
};
