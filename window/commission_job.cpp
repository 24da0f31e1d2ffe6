// One job per line action. The cancellation and the stop flag live beside the run's line,
// which holds them for its whole life; they are cleared on the window's thread before each
// job is posted, so a Cancel between the post and the job's start is not lost.
#include "commission_job.h"

#include "commission_line.h"

#include <atomic>

struct CommissionJob::Line {
    explicit Line(std::string portName)
        : line(std::move(portName))
    {
        line.UseInterrupt(cancel, stop);
    }
    LineInterrupt cancel;
    std::atomic<bool> stop{false};
    CommissionLine line;  // after the two it holds
};

CommissionJob::CommissionJob(LineWorker& worker, ThreadCalls& calls, std::string portName,
                             LineDirection direction, LineTap* tap)
    : worker(worker)
    , calls(calls)
    , reportsTo(std::make_shared<CommissionLineReports*>(nullptr))
    , line(std::make_shared<Line>(std::move(portName)))
{
    // Before any job: from then on only the line's thread touches the port.
    line->line.SetTap(tap);
    line->line.ChooseDirection(direction);
}

CommissionJob::~CommissionJob()
{
    *reportsTo = nullptr;
    Cancel();
}

void CommissionJob::Start(const CommissionAction& action, CommissionLineReports& reports)
{
    *reportsTo = &reports;
    line->cancel.Clear();
    line->stop = false;
    const auto job = [to = reportsTo, action, line = line, &calls = calls] {
        const auto report = [&calls, &to](const CommissionLineResult& result) {
            calls.Post([to, result] {
                if (*to)
                    (*to)->LineDone(result);
            });
        };
        try {
            report({line->line.Run(action), false});
        } catch (...) {
            // The window shows the exception through the worker's handler; the dialog must
            // still learn that the job has ended, or it would wait for it forever.
            CommissionLineResult failed;
            failed.kind = action.kind;
            failed.failed = true;
            report(failed);
            throw;
        }
    };
    // The worker raises the job's cancellation too when it stops with the job under way.
    worker.Post(job, std::shared_ptr<LineInterrupt>(line, &line->cancel));
}

void CommissionJob::Cancel()
{
    line->stop = true;
    line->cancel.Raise();
}
