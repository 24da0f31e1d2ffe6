// The Commission dialog's line job on a real line thread against the virtual sensor: a poll's
// result reaches the window's thread with the frames in the monitor's ring, the job's own
// cancellation ends a search at once, and a result left after the dialog went reaches nobody.
#include "commission_job.h"
#include "frame_ring.h"
#include "modbus_master.h"
#include "serial_port.h"
#include "test_thread_calls.h"
#include "virtual_sensor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using Kind = CommissionAction::Kind;
using namespace std::chrono_literals;

struct RecordingReports : CommissionLineReports {
    std::optional<CommissionLineResult> result;
    int reports = 0;
    void LineDone(const CommissionLineResult& done) override
    {
        result = done;
        ++reports;
    }
};

struct Line {
    TestThreadCalls calls;
    FrameRing frames;
    LineWorker worker{[](std::exception_ptr) { ADD_FAILURE() << "the job threw"; }};
};

CommissionAction Action(Kind kind, const SensorSettings& settings)
{
    CommissionAction action;
    action.kind = kind;
    action.settings = settings;
    action.profile = 1;
    return action;
}

TEST(CommissionJob, APollReportsTheSensorOnTheWindowsThreadAndItsFramesReachTheMonitor)
{
    VirtualSensor sensor({});
    ASSERT_TRUE(sensor.Start());
    Line line;
    RecordingReports reports;
    CommissionJob job(line.worker, line.calls, sensor.DevicePath(), LineDirection::Adapter,
                      &line.frames);
    job.Start(Action(Kind::Poll, {247, 3, 1}), reports);
    ASSERT_TRUE(line.calls.RunUntil([&] { return reports.result.has_value(); }, 5s));

    EXPECT_EQ(reports.result->kind, Kind::Poll);
    EXPECT_TRUE(reports.result->poll.answered) << reports.result->poll.words;
    EXPECT_EQ(reports.result->poll.profile, 1);
    EXPECT_EQ(reports.result->poll.requestsAnswered, 3);
    // Each request and its reply.
    EXPECT_GE(line.frames.Written(), 6u);
    // The run's port is closed between jobs, so the main cycle can open it.
    SerialPort other;
    EXPECT_TRUE(other.Open(sensor.DevicePath().c_str()));
}

// A search of a silent line would try every address, speed and parity for minutes; the
// dialog's Stop cuts it short at once, and the result still comes.
TEST(CommissionJob, CancelEndsASearchAtOnce)
{
    SensorOptions options;
    options.fault = SensorFault::Silent;
    std::atomic<int> heard{0};
    options.onRequest = [&heard](const SensorRequest&) { ++heard; };
    VirtualSensor sensor(options);
    ASSERT_TRUE(sensor.Start());
    Line line;
    RecordingReports reports;
    CommissionJob job(line.worker, line.calls, sensor.DevicePath(), LineDirection::Adapter,
                      &line.frames);
    job.Start(Action(Kind::Search, {247, 3, 1}), reports);
    // The sensor's thread wakes no call: its count is looked at now and then.
    const auto deadline = Clock::now() + 5s;
    while (heard == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    ASSERT_GT(heard, 0);
    const auto cancelled = Clock::now();
    job.Cancel();
    ASSERT_TRUE(line.calls.RunUntil([&] { return reports.result.has_value(); }, 5s));
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - cancelled).count();
    EXPECT_LT(ms, 500);
    EXPECT_EQ(reports.result->kind, Kind::Search);
    EXPECT_FALSE(reports.result->poll.answered);

    // The next job starts afresh: the cancellation was the last job's alone.
    reports.result.reset();
    job.Start(Action(Kind::Poll, {247, 3, 1}), reports);
    ASSERT_TRUE(line.calls.RunUntil([&] { return reports.result.has_value(); }, 5s));
    EXPECT_FALSE(reports.result->poll.portUnusable) << reports.result->poll.words;
    EXPECT_EQ(reports.reports, 2);
}

TEST(CommissionJob, AResultLeftWhenTheJobsGoReachesNobody)
{
    Line line;
    RecordingReports reports;
    auto job = std::make_unique<CommissionJob>(line.worker, line.calls, "/dev/ttyMISSING9",
                                               LineDirection::Adapter, &line.frames);
    job->Start(Action(Kind::Poll, {247, 3, 1}), reports);
    job.reset();
    // Jobs run in order: once this one's call has run, so has the poll's.
    bool after = false;
    line.worker.Post([&] { line.calls.Post([&] { after = true; }); });
    ASSERT_TRUE(line.calls.RunUntil([&] { return after; }, 5s));
    EXPECT_EQ(reports.reports, 0);
}

}  // namespace
