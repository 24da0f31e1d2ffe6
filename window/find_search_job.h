// The Find dialog's search as one job on the line's thread, between the cycle's ticks, with
// a cancellation of its own; what it tries and finds reaches the dialog's model through the
// window's call queue, on the window's thread.
#pragma once

#include "find_dialog_model.h"
#include "line_job.h"
#include "line_port.h"
#include "modbus_master.h"
#include "thread_calls.h"

#include <atomic>
#include <memory>

class FindSearchJob : public FindSearchLine {
public:
    // port and the master on it are the line's own, used only in jobs on worker.
    FindSearchJob(LineWorker& worker, ThreadCalls& calls, LinePort& port, ModbusRtuMaster& master);
    // Reports still queued then reach nobody; the search under way ends at once.
    ~FindSearchJob() override;
    FindSearchJob(const FindSearchJob&) = delete;
    FindSearchJob& operator=(const FindSearchJob&) = delete;

    void Start(const SearchSettings& settings, FindSearchReports& reports) override;
    void Stop() override;
    void Cancel() override;

private:
    LineJobs<FindSearchReports> jobs;
    LinePort& port;
    ModbusRtuMaster& master;
    // Shared with the running search, which reads them on the line's thread: stop ends it
    // after the probe under way, cancel at once, and only it.
    std::shared_ptr<std::atomic<bool>> stop;
    std::shared_ptr<LineInterrupt> cancel;
};
