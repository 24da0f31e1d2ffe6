// The Find dialog's search job on a real line thread against the virtual sensor: what it
// reports reaches the window's thread in order, its own cancellation cuts a long answer
// time short, and reports left over after the dialog went reach nobody.
#include "find_search_job.h"
#include "test_thread_calls.h"
#include "virtual_sensor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct RecordingReports : FindSearchReports {
    std::vector<SearchProgress> progress;
    std::vector<std::string> found;
    bool ended = false;
    SearchEnd end{};
    std::string endText;

    void Progress(const SearchProgress& p) override
    {
        EXPECT_FALSE(ended) << "progress after the end";
        progress.push_back(p);
    }
    void Found(const FoundDevice& device) override
    {
        EXPECT_FALSE(ended) << "a device after the end";
        found.push_back(device.text);
    }
    void Ended(SearchEnd e, const std::string& text) override
    {
        EXPECT_FALSE(ended) << "ended twice";
        ended = true;
        end = e;
        endText = text;
    }
};

struct Line {
    TestThreadCalls calls;
    LineWorker worker{[](std::exception_ptr) { ADD_FAILURE() << "the job threw"; }};
    LinePort port;
    ModbusRtuMaster master{port, 1024, 1024};
};

TEST(FindSearchJob, ReportsWhatItTriesTheDeviceAndTheEndInOrderAndFreesThePort)
{
    VirtualSensor sensor({});
    ASSERT_TRUE(sensor.Start());
    Line line;
    RecordingReports reports;
    FindSearchJob job(line.worker, line.calls, line.port, line.master);
    job.Start({sensor.DevicePath(), 3, 1, 247}, reports);
    ASSERT_TRUE(line.calls.RunUntil([&] { return reports.ended; }, std::chrono::seconds(5)));

    EXPECT_EQ(reports.end, SearchEnd::Found);
    EXPECT_EQ(reports.endText, "");
    ASSERT_FALSE(reports.progress.empty());
    EXPECT_EQ(reports.progress[0].done, 0);
    EXPECT_EQ(reports.progress[0].tried.baudIndex, 3);
    EXPECT_EQ(reports.progress[0].tried.address, 247);
    EXPECT_EQ(reports.found, (std::vector<std::string>{
                                 "Address 247, 9600 baud, Even parity, profile 1: 21.500 1.000 "
                                 "-2.000"}));
    SerialPort other;
    EXPECT_TRUE(other.Open(sensor.DevicePath().c_str()));
}

// A device heard once and then never again (a stray frame, a late reply) is not offered for
// Use: the dialog lists nothing and the search ends as one that found nothing.
TEST(FindSearchJob, AReplyHeardOnceIsNotListedAndTheSearchGoesOn)
{
    SensorOptions options;
    options.fault = SensorFault::AnswersOnce;
    VirtualSensor sensor(options);
    ASSERT_TRUE(sensor.Start());
    Line line;
    RecordingReports reports;
    FindSearchJob job(line.worker, line.calls, line.port, line.master);
    SearchSettings settings{sensor.DevicePath(), {247, 3, 1}, 20};
    settings.space = {.baudIndexes = {3}, .parityIndexes = {1}, .addresses = {247, 1}};
    job.Start(settings, reports);
    ASSERT_TRUE(line.calls.RunUntil([&] { return reports.ended; }, std::chrono::seconds(5)));

    EXPECT_EQ(reports.end, SearchEnd::NothingFound);
    EXPECT_TRUE(reports.found.empty());
    // Both addresses, in both sweeps: nothing was taken for a device on the way.
    EXPECT_EQ(reports.progress.size(), 4u);
}

TEST(FindSearchJob, APortThatCannotBeOpenedEndsWithWhy)
{
    Line line;
    RecordingReports reports;
    FindSearchJob job(line.worker, line.calls, line.port, line.master);
    job.Start({"/dev/ttyMISSING9", 3, 1, 247}, reports);
    ASSERT_TRUE(line.calls.RunUntil([&] { return reports.ended; }, std::chrono::seconds(5)));
    EXPECT_EQ(reports.end, SearchEnd::OpenFailed);
    EXPECT_EQ(reports.endText.rfind("Can not open serial port \"/dev/ttyMISSING9\". ", 0), 0u)
        << reports.endText;
    EXPECT_TRUE(reports.progress.empty());
}

// A silent line and the longest answer time: Stop alone would wait out the probe under way,
// the job's own cancellation ends it at once.
TEST(FindSearchJob, CancelEndsTheProbeUnderWayAtOnce)
{
    SensorOptions options;
    options.fault = SensorFault::Silent;
    VirtualSensor sensor(options);
    ASSERT_TRUE(sensor.Start());
    Line line;
    RecordingReports reports;
    FindSearchJob job(line.worker, line.calls, line.port, line.master);
    SearchSettings settings{sensor.DevicePath(), {247, 3, 1}};
    settings.answerMilliseconds = 1000;
    job.Start(settings, reports);
    ASSERT_TRUE(line.calls.RunUntil([&] { return !reports.progress.empty(); },
                                    std::chrono::seconds(5)));
    const auto cancelled = Clock::now();
    job.Stop();
    job.Cancel();
    ASSERT_TRUE(line.calls.RunUntil([&] { return reports.ended; }, std::chrono::seconds(5)));
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - cancelled).count();
    EXPECT_EQ(reports.end, SearchEnd::Stopped);
    EXPECT_LT(ms, 500);
    EXPECT_LE(reports.progress.size(), 2u);
}

TEST(FindSearchJob, ReportsLeftWhenTheJobGoesReachNobody)
{
    Line line;
    RecordingReports reports;
    auto job = std::make_unique<FindSearchJob>(line.worker, line.calls, line.port, line.master);
    job->Start({"/dev/ttyMISSING9", 3, 1, 247}, reports);
    job.reset();
    // Jobs run in order: once this one's call has run, so have the search's.
    bool after = false;
    line.worker.Post([&] { line.calls.Post([&] { after = true; }); });
    ASSERT_TRUE(line.calls.RunUntil([&] { return after; }, std::chrono::seconds(5)));
    EXPECT_FALSE(reports.ended);
}

}  // namespace
