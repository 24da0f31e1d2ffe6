// The search job: the port holds the job's own cancellation for the run, and the end is
// always reported, also when the search throws, or the dialog would wait for it forever.
#include "find_search_job.h"

#include "port_interrupt_scope.h"

FindSearchJob::FindSearchJob(LineWorker& worker, ThreadCalls& calls, LinePort& port,
                             ModbusRtuMaster& master)
    : jobs(worker, calls)
    , port(port)
    , master(master)
{
}

FindSearchJob::~FindSearchJob()
{
    Stop();
    Cancel();
}

void FindSearchJob::Start(const SearchSettings& settings, FindSearchReports& reports)
{
    stop = std::make_shared<std::atomic<bool>>(false);
    cancel = std::make_shared<LineInterrupt>();
    using Reporter = LineJobs<FindSearchReports>::Reporter;
    const auto work = [settings, stop = stop, cancel = cancel, &port = port,
                       &master = master](const Reporter& report) {
        const PortInterruptScope ownCancel(port, *cancel);
        SensorSearch search(port, master);
        const SearchEnd end = search.Run(
            settings, *stop,
            [&](const SearchProgress& progress) {
                report([progress](FindSearchReports& r) { r.Progress(progress); });
            },
            [&](const FoundDevice& device) {
                report([device](FindSearchReports& r) { r.Found(device); });
            });
        const std::string text = SearchEndText(end, settings, search.OpenError());
        report([end, text](FindSearchReports& r) { r.Ended(end, text); });
    };
    jobs.Post(reports, work,
              [](FindSearchReports& r) { r.Ended(SearchEnd::Stopped, FindFailedText); }, cancel);
}

void FindSearchJob::Stop()
{
    if (stop)
        stop->store(true);
}

void FindSearchJob::Cancel()
{
    if (cancel)
        cancel->Raise();
}
