// The commissioning dialog's line work as jobs on the main window's line worker, between the
// cycle's ticks (paused while the dialog is open), each with the job's own cancellation; the
// results reach the dialog's model through the window's call queue, on the window's thread.
// The run's line has a port of its own: the main cycle closes its port after every tick and
// the worker runs one job at a time, so the two never hold the line together.
#pragma once

#include "commission_dialog_model.h"
#include "line_direction.h"
#include "line_tap.h"
#include "line_job.h"

#include <memory>
#include <string>

class CommissionJob : public CommissionLineJobs {
public:
    // portName as the main window names it, and who turns its line around; tap sees every
    // frame, as the main cycle's does (null for none), and must outlive worker's jobs.
    CommissionJob(LineWorker& worker, ThreadCalls& calls, std::string portName,
                  LineDirection direction, LineTap* tap);
    // Reports still queued then reach nobody; a job under way ends at once.
    ~CommissionJob() override;
    CommissionJob(const CommissionJob&) = delete;
    CommissionJob& operator=(const CommissionJob&) = delete;

    void Start(const CommissionAction& action, CommissionLineReports& reports) override;
    void Cancel() override;

private:
    struct Line;

    LineJobs<CommissionLineReports> jobs;
    // Used on the line's thread only, but for its cancellation; shared with the jobs, so a
    // job still queued or running when the dialog goes finds its line.
    std::shared_ptr<Line> line;
};
