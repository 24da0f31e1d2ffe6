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
    : jobs(worker, calls)
    , line(std::make_shared<Line>(std::move(portName)))
{
    // Before any job: from then on only the line's thread touches the port.
    line->line.SetTap(tap);
    line->line.ChooseDirection(direction);
}

CommissionJob::~CommissionJob()
{
    Cancel();
}

void CommissionJob::Start(const CommissionAction& action, CommissionLineReports& reports)
{
    line->cancel.Clear();
    line->stop = false;
    using Reporter = LineJobs<CommissionLineReports>::Reporter;
    const auto work = [action, line = line](const Reporter& report) {
        const CommissionLineResult result{line->line.Run(action), false};
        report([result](CommissionLineReports& r) { r.LineDone(result); });
    };
    CommissionLineResult failed;
    failed.kind = action.kind;
    failed.failed = true;
    // The worker raises the job's cancellation too when it stops with the job under way.
    jobs.Post(reports, work, [failed](CommissionLineReports& r) { r.LineDone(failed); },
              std::shared_ptr<LineInterrupt>(line, &line->cancel));
}

void CommissionJob::Cancel()
{
    line->stop = true;
    line->cancel.Raise();
}
