// A dialog's line work as jobs on the line's thread, for the Find and Commission dialogs
// alike: what a job reports reaches the dialog's model through the window's call queue, on
// the window's thread, and nobody once the dialog is gone; a job that throws still reports
// its end, or the dialog would wait for it forever, and the exception goes on to the
// worker's handler, which shows it.
#pragma once

#include "line_interrupt.h"
#include "line_worker.h"
#include "thread_calls.h"

#include <functional>
#include <memory>
#include <utility>

template <class Reports>
class LineJobs {
public:
    // A call on the dialog's reports, run on the window's thread.
    using Report = std::function<void(Reports&)>;
    // Hands a report over from the line's thread.
    using Reporter = std::function<void(Report)>;

    LineJobs(LineWorker& worker, ThreadCalls& calls)
        : worker(worker)
        , calls(calls)
    {
    }
    // Reports still queued then reach nobody.
    ~LineJobs() { *reportsTo = nullptr; }
    LineJobs(const LineJobs&) = delete;
    LineJobs& operator=(const LineJobs&) = delete;

    // work runs on the line's thread, reporting to reports; failed is its last report when it
    // throws. cancel is the job's own, raised too when the worker stops with it under way.
    void Post(Reports& reports, std::function<void(const Reporter&)> work, Report failed,
              std::shared_ptr<LineInterrupt> cancel)
    {
        *reportsTo = &reports;
        auto job = [to = reportsTo, &calls = calls, work = std::move(work),
                    failed = std::move(failed)] {
            const Reporter report = [&calls, &to](Report call) {
                calls.Post([to, call = std::move(call)] {
                    if (*to)
                        call(**to);
                });
            };
            try {
                work(report);
            } catch (...) {
                report(failed);
                throw;
            }
        };
        worker.Post(std::move(job), std::move(cancel));
    }

private:
    LineWorker& worker;
    ThreadCalls& calls;
    // Read and cleared on the window's thread only, where the reports run.
    const std::shared_ptr<Reports*> reportsTo = std::make_shared<Reports*>(nullptr);
};
