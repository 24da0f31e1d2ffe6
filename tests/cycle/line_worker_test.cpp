// The line's thread: jobs in order on one thread of its own, an exception that does not end
// it, and a stop that ends a waiting job at once and runs nothing after it.
#include "line_worker.h"
#include "pty_pair.h"
#include "recording_window.h"
#include "tick_cycle.h"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using std::chrono::milliseconds;

TEST(LineWorker, RunsJobsInOrderOnOneThreadOfItsOwnAndSurvivesAnException)
{
    std::promise<std::string> caught;
    LineWorker worker([&caught](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& error) {
            caught.set_value(error.what());
        }
    });

    std::vector<int> order;  // touched only by the worker's thread until `ended` is ready
    std::vector<std::thread::id> threads;
    std::promise<void> ended;
    for (int job = 0; job < 5; ++job) {
        worker.Post([&order, &threads, job] {
            order.push_back(job);
            threads.push_back(std::this_thread::get_id());
        });
        if (job == 2)
            worker.Post([] { throw std::runtime_error("lost line"); });
    }
    worker.Post([&ended] { ended.set_value(); });

    ASSERT_EQ(std::future_status::ready, ended.get_future().wait_for(std::chrono::seconds(5)));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), order);
    EXPECT_EQ("lost line", caught.get_future().get());
    for (const std::thread::id id : threads) {
        EXPECT_EQ(threads.front(), id);
        EXPECT_NE(std::this_thread::get_id(), id);
    }
}

// What closing the window relies on: a job in the middle of a transaction ends at once,
// the jobs queued behind it never run, and nothing posted afterwards runs either.
TEST(LineWorker, StopEndsTheRunningJobsWaitAndDropsTheRest)
{
    PtyPair line;  // nobody answers on it
    ASSERT_TRUE(line.Ok());
    RecordingWindow window;
    window.portName = line.SlavePath();
    std::promise<void> polling;
    bool ranAfter = false;
    {
        LineWorker worker({});
        TickCycle cycle(window);
        cycle.UseInterrupt(worker.Interrupt());
        cycle.tickCount = 9;
        worker.Post([&] {
            polling.set_value();
            cycle.TimerComandTimer();
        });
        worker.Post([&ranAfter] { ranAfter = true; });
        polling.get_future().wait();
        std::this_thread::sleep_for(milliseconds(50));  // into the 332 ms wait for a reply

        const auto ms = MillisecondsOf([&] { worker.Stop(); });
        EXPECT_LT(ms, 150) << "the wait for a reply must end at once";
        worker.Post([&ranAfter] { ranAfter = true; });
        EXPECT_FALSE(cycle.port.IsOpen());
    }
    EXPECT_FALSE(ranAfter);
    EXPECT_EQ(8u, line.ReadFromSlave(16, milliseconds(100)).size())
        << "one whole request went out, and nothing after it";
}

// A window that fails while the tick shows its result, as Qt does when memory runs out.
class FailingWindow : public RecordingWindow {
public:
    bool failNext = true;
    void SetMeasurement(const std::string& text, TextColour colour) override
    {
        RecordingWindow::SetMeasurement(text, colour);
        if (std::exchange(failNext, false))
            throw std::runtime_error("out of memory");
    }
};

TEST(TickCycleException, AnEscapingExceptionLeavesTheTimerOnAndTheNextPollRuns)
{
    FailingWindow window;
    window.portName = "ttyTwMissing";
    TickCycle cycle(window);
    cycle.tickCount = 9;
    EXPECT_THROW(cycle.TimerComandTimer(), std::runtime_error);
    EXPECT_EQ("SetTimerEnabled(true)", window.calls.back());

    cycle.tickCount = 9;
    cycle.TimerComandTimer();
    EXPECT_EQ(2u, window.measurements.size());
    EXPECT_EQ("SetTimerEnabled(true)", window.calls.back());
}

}  // namespace
