// The Commission dialog's pauses under Wine: a pause ends once, after its time counted from
// its latest start, and not at all once stopped; and a WM_TIMER of an earlier start still in
// the queue ends nothing. Windows leaves such a message where it is when the timer is killed
// (KillTimer's documentation says so); Wine drops it, so the test posts one itself.
#include "single_shot_timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A message-only window whose WM_TIMERs go through the timer, as the dialog's do.
class TimedWindow {
public:
    TimedWindow()
    {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"TarnwellTimerTest";
        RegisterClassW(&windowClass);
        window = CreateWindowW(L"TarnwellTimerTest", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               GetModuleHandleW(nullptr), this);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        started = Clock::now();
    }
    ~TimedWindow() { DestroyWindow(window); }
    TimedWindow(const TimedWindow&) = delete;
    TimedWindow& operator=(const TimedWindow&) = delete;

    // Handles the window's messages until for has passed.
    void Pump(milliseconds for_)
    {
        const auto until = Clock::now() + for_;
        for (auto now = Clock::now(); now < until; now = Clock::now()) {
            const auto left = std::chrono::duration_cast<milliseconds>(until - now).count();
            MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left) + 1,
                                      QS_ALLINPUT);
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&message);
        }
    }

    HWND window = nullptr;
    SingleShotTimer timer;
    Clock::time_point started;
    std::vector<long long> endedAfterMs;  // since the window was made, one per pause ended
    std::vector<WPARAM> ids;             // of every WM_TIMER

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<TimedWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self && message == WM_TIMER) {
            self->ids.push_back(wParam);
            if (self->timer.Fired(window, wParam))
                self->endedAfterMs.push_back(std::chrono::duration_cast<milliseconds>(
                                                 Clock::now() - self->started)
                                                 .count());
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
};

struct TimerCase {
    const char* name;
    std::function<void(TimedWindow&)> steps;
    // Since the window was made: when each pause ended, within its bounds.
    std::vector<std::pair<long long, long long>> ends;
};

std::ostream& operator<<(std::ostream& out, const TimerCase& c)
{
    return out << c.name;
}

class SingleShotTimerTest : public ::testing::TestWithParam<TimerCase> {};

}  // namespace

TEST_P(SingleShotTimerTest, EndsAsItsLatestStartSays)
{
    const TimerCase& c = GetParam();
    TimedWindow timed;
    ASSERT_NE(nullptr, timed.window);
    c.steps(timed);
    ASSERT_EQ(c.ends.size(), timed.endedAfterMs.size());
    for (std::size_t i = 0; i < c.ends.size(); ++i) {
        EXPECT_GE(timed.endedAfterMs[i], c.ends[i].first) << "pause " << i;
        EXPECT_LE(timed.endedAfterMs[i], c.ends[i].second) << "pause " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pauses, SingleShotTimerTest,
    testing::Values(
        TimerCase{"once after its time",
                  [](TimedWindow& t) {
                      t.timer.Start(t.window, 40);
                      t.Pump(milliseconds(300));
                  },
                  {{38, 250}}},
        TimerCase{"not at all once stopped",
                  [](TimedWindow& t) {
                      t.timer.Start(t.window, 40);
                      t.timer.Stop(t.window);
                      t.Pump(milliseconds(200));
                  },
                  {}},
        TimerCase{"counted from its latest start",
                  [](TimedWindow& t) {
                      t.timer.Start(t.window, 40);
                      t.Pump(milliseconds(20));
                      t.timer.Start(t.window, 150);
                      t.Pump(milliseconds(400));
                  },
                  {{165, 380}}},
        TimerCase{"not by an earlier start's message left in the queue",
                  [](TimedWindow& t) {
                      t.timer.Start(t.window, 20);
                      t.Pump(milliseconds(150));
                      const WPARAM earlier = t.ids.empty() ? 0 : t.ids.back();
                      t.timer.Start(t.window, 200);
                      PostMessageW(t.window, WM_TIMER, earlier, 0);
                      t.Pump(milliseconds(400));
                  },
                  {{18, 140}, {345, 540}}}),
    [](const testing::TestParamInfo<TimerCase>& info) {
        std::string name;
        for (const char c : std::string(info.param.name))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });
