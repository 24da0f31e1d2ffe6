// The search job: the port holds the job's own cancellation for the run, and the end is
// always reported, also when the search throws, or the dialog would wait for it forever.
#include "find_search_job.h"

#include "port_interrupt_scope.h"

FindSearchJob::FindSearchJob(LineWorker& worker, ThreadCalls& calls, MyPort& port,
                             MyRs232Port& master)
    : worker(worker)
    , calls(calls)
    , port(port)
    , master(master)
    , reportsTo(std::make_shared<FindSearchReports*>(nullptr))
{
}

FindSearchJob::~FindSearchJob()
{
    *reportsTo = nullptr;
    Stop();
    Cancel();
}

void FindSearchJob::Start(const SearchSettings& settings, FindSearchReports& reports)
{
    *reportsTo = &reports;
    stop = std::make_shared<std::atomic<bool>>(false);
    cancel = std::make_shared<LineInterrupt>();
    const auto job = [to = reportsTo, settings, stop = stop, cancel = cancel, &calls = calls,
                      &port = port, &master = master] {
        // What the job hands over may arrive after the dialog is gone; it then reaches nobody.
        const auto report = [&calls, &to](auto call) {
            calls.Post([to, call] {
                if (*to)
                    call(**to);
            });
        };
        const PortInterruptScope ownCancel(port, *cancel);
        SensorSearch search(port, master);
        SearchEnd end = SearchEnd::Stopped;
        try {
            end = search.Run(
                settings, *stop,
                [&](const SearchProgress& progress) {
                    report([progress](FindSearchReports& r) { r.Progress(progress); });
                },
                [&](const FoundDevice& device) {
                    report([device](FindSearchReports& r) { r.Found(device); });
                });
        } catch (...) {
            // The window shows the exception through the worker's handler.
            report([](FindSearchReports& r) { r.Ended(SearchEnd::Stopped, FindFailedText); });
            throw;
        }
        const std::string text = SearchEndText(end, settings, search.OpenError());
        report([end, text](FindSearchReports& r) { r.Ended(end, text); });
    };
    worker.Post(job, cancel);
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
