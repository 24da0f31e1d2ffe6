// The line's thread: jobs in order on one thread of its own, an exception that does not end
// it, a stop that ends a waiting job at once and runs nothing after it, each job's own
// cancellation, and the cadence of the ticks it times itself.
#include "line_worker.h"
#include "pty_pair.h"
#include "recording_window.h"
#include "tick_cycle.h"
#include "virtual_sensor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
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
        TickCycle cycle;
        cycle.line.UseInterrupt(worker.Interrupt());
        cycle.schedule.PollNext();
        worker.Post([&] {
            polling.set_value();
            TickWith(cycle, window);
        });
        worker.Post([&ranAfter] { ranAfter = true; });
        polling.get_future().wait();
        std::this_thread::sleep_for(milliseconds(50));  // into the 332 ms wait for a reply

        const auto ms = MillisecondsOf([&] { worker.Stop(); });
        EXPECT_LT(ms, 150) << "the wait for a reply must end at once";
        worker.Post([&ranAfter] { ranAfter = true; });
        EXPECT_FALSE(cycle.line.port.IsOpen());
    }
    EXPECT_FALSE(ranAfter);
    EXPECT_EQ(8u, line.ReadFromSlave(16, milliseconds(100)).size())
        << "one whole request went out, and nothing after it";
}

// A handler that fails in turn (the window gone, memory out) must not take the line's
// thread with it: a tick that keeps failing would end the ticks for good.
TEST(LineWorker, GoesOnWhenTheExceptionHandlerThrows)
{
    std::atomic<int> handled{0};
    LineWorker worker([&handled](std::exception_ptr) {
        ++handled;
        throw std::runtime_error("no window to show it in");
    });
    std::promise<void> ranAfter;
    worker.Post([] { throw std::runtime_error("lost line"); });
    worker.Post([&ranAfter] { ranAfter.set_value(); });
    ASSERT_EQ(std::future_status::ready, ranAfter.get_future().wait_for(std::chrono::seconds(5)));
    EXPECT_EQ(1, handled);
}

// Closing the Find dialog raises its job's own cancellation: the job before it, a tick
// waiting on the worker's interrupt, sleeps its full pause, and the cancelled job's wait
// ends at once. Stop still reaches a job that waits on its own cancellation.
TEST(LineWorker, AJobsOwnCancellationEndsItsWaitsAndNoOther)
{
    LineWorker worker({});
    std::promise<long long> tickMs;
    std::promise<long long> searchMs;
    std::promise<void> tickStarted;
    worker.Post([&] {
        tickStarted.set_value();
        tickMs.set_value(MillisecondsOf([&] { EXPECT_TRUE(worker.Interrupt().Sleep(300)); }));
    });
    auto cancel = std::make_shared<LineInterrupt>();
    worker.Post(
        [&searchMs, cancel] {
            searchMs.set_value(MillisecondsOf([&] { EXPECT_FALSE(cancel->Sleep(5000)); }));
        },
        cancel);
    tickStarted.get_future().wait();
    cancel->Raise();
    EXPECT_GE(tickMs.get_future().get(), 300);
    EXPECT_LT(searchMs.get_future().get(), 150);

    auto ownOnly = std::make_shared<LineInterrupt>();
    std::promise<void> waiting;
    worker.Post(
        [&waiting, ownOnly] {
            waiting.set_value();
            ownOnly->Sleep(5000);
        },
        ownOnly);
    waiting.get_future().wait();
    EXPECT_LT(MillisecondsOf([&] { worker.Stop(); }), 150);
}

// Tick start and end times, in milliseconds since the recorder was made.
class TickRecorder {
public:
    // A tick that lasts busyMs.
    LineWorker::Job Tick(unsigned busyMs)
    {
        return [this, busyMs] {
            const long long start = Now();
            std::this_thread::sleep_for(milliseconds(busyMs));
            std::lock_guard lock(mutex);
            ticks.push_back({start, Now()});
        };
    }
    struct Span {
        long long start, end;
    };
    std::vector<Span> Ticks()
    {
        std::lock_guard lock(mutex);
        return ticks;
    }
    long long Now() const
    {
        return std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - made)
            .count();
    }

private:
    const std::chrono::steady_clock::time_point made = std::chrono::steady_clock::now();
    std::mutex mutex;
    std::vector<Span> ticks;
};

// As the window's timer did: the next tick 100 ms after the end of the previous one, so a
// slow tick never makes the next come sooner; none while paused but the one in flight; on
// resuming, a whole interval first; and jobs go before a tick that is due.
TEST(LineWorkerCadence, TicksComeAnIntervalAfterTheEndOfThePrevious)
{
    TickRecorder recorder;
    LineWorker worker({});
    worker.SetCadence(recorder.Tick(30), milliseconds(100));
    std::this_thread::sleep_for(milliseconds(250));
    EXPECT_TRUE(recorder.Ticks().empty()) << "the cadence starts paused";

    const long long resumedAt = recorder.Now();
    worker.ResumeCadence();
    std::this_thread::sleep_for(milliseconds(700));
    worker.PauseCadence();
    const long long pausedAt = recorder.Now();
    std::this_thread::sleep_for(milliseconds(300));
    const std::vector<TickRecorder::Span> ticks = recorder.Ticks();

    ASSERT_GE(ticks.size(), 3u);
    EXPECT_GE(ticks.front().start - resumedAt, 100);
    for (size_t i = 1; i < ticks.size(); ++i) {
        const long long gap = ticks[i].start - ticks[i - 1].end;
        EXPECT_GE(gap, 100) << "tick " << i;
        EXPECT_LT(gap, 250) << "tick " << i;
    }
    EXPECT_LE(ticks.back().start, pausedAt) << "no tick starts while paused";

    // Paused: a tick on demand, after the job posted before it.
    std::vector<std::string> order;  // the worker's thread's alone until `ended` is ready
    worker.SetCadence([&order] { order.push_back("tick"); }, milliseconds(100));
    worker.Post([&order] { order.push_back("job"); });
    worker.TickNow();
    std::promise<void> ended;
    worker.Post([&ended] { ended.set_value(); });
    ended.get_future().wait();
    std::this_thread::sleep_for(milliseconds(250));
    worker.Stop();
    EXPECT_EQ((std::vector<std::string>{"job", "tick"}), order);
}

// The cadence and the cycle together, on the wire: a profile 2 poll (one request) every
// tenth tick, that is nine idle ticks and the poll's own, each 100 ms after the last.
TEST(LineWorkerCadence, PollsTheSensorEveryTenthTick)
{
    TickRecorder clock;
    std::mutex mutex;
    std::vector<long long> heardAt;
    SensorOptions options{.profile = 2};
    options.onRequest = [&](const SensorRequest&) {
        std::lock_guard lock(mutex);
        heardAt.push_back(clock.Now());
    };
    VirtualSensor sensor(options);
    ASSERT_TRUE(sensor.Start());
    RecordingWindow window;
    window.portName = sensor.DevicePath();
    {
        TickCycle cycle;
        LineWorker worker({});  // after the cycle: joined before the cycle goes
        cycle.line.UseInterrupt(worker.Interrupt());
        cycle.schedule.UseProfile(2);
        worker.SetCadence([&cycle, &window] { TickWith(cycle, window); }, milliseconds(100));
        worker.ResumeCadence();
        std::this_thread::sleep_for(milliseconds(3300));
    }
    std::lock_guard lock(mutex);
    ASSERT_GE(heardAt.size(), 3u);
    EXPECT_GE(heardAt[0], 1000);
    for (size_t i = 1; i < heardAt.size(); ++i) {
        EXPECT_GE(heardAt[i] - heardAt[i - 1], 1000) << "poll " << i;
        EXPECT_LT(heardAt[i] - heardAt[i - 1], 1400) << "poll " << i;
    }
    EXPECT_EQ(std::vector<SensorRequest>(heardAt.size(), SensorRequest{247, 4, 0, 4, {}}),
              sensor.Requests());
}

// A window that fails while it shows a box of the change, as Qt does when memory runs out.
class FailingWindow : public RecordingWindow {
public:
    bool failNext = true;
    void Fail()
    {
        if (std::exchange(failNext, false))
            throw std::runtime_error("out of memory");
    }
};

// The exception leaves the change unfinished, so the Set request stands for the next tick,
// and the polls go on after it.
TEST(TickCycleException, AnEscapingExceptionLeavesTheSetPendingAndThePollsRun)
{
    FailingWindow window;
    window.portName = "ttyTwMissing";
    TickCycle cycle;
    cycle.schedule.RequestSet();
    const auto failingAnswer = [&window](const ChangeNotice& notice) {
        window.Answer(notice);
        window.Fail();
    };
    EXPECT_THROW(cycle.Tick(window.Selections(), failingAnswer), std::runtime_error);
    EXPECT_EQ(CycleSchedule::SetRequested, cycle.schedule.commandFlags);

    TickWith(cycle, window);
    EXPECT_EQ(2u, window.messages.size());
    EXPECT_EQ(0, cycle.schedule.commandFlags);
    cycle.schedule.PollNext();
    TickWith(cycle, window);
    EXPECT_EQ(1u, window.measurements.size());
}

}  // namespace
