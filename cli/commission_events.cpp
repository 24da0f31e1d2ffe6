// A console's Ctrl-C arrives as a flag (signal_interrupt.h), which nothing can wait on
// beside a condition variable; a tenth of a second between looks costs nothing.
#include "commission_events.h"

#include "signal_interrupt.h"
#include "typed_line.h"

#include <thread>

namespace {

// The longest a wait sleeps before it looks at the stop flag again, or at the deadline, when
// either matters.
constexpr std::chrono::milliseconds InterruptLook{100};

}  // namespace

void CommissionEvents::Push(CommissionEvent event)
{
    {
        std::lock_guard lock(mutex);
        events.push_back(std::move(event));
    }
    arrived.notify_one();
}

std::optional<CommissionEvent>
CommissionEvents::Next(std::optional<std::chrono::steady_clock::time_point> until,
                       bool watchInterrupt)
{
    std::unique_lock lock(mutex);
    for (;;) {
        // Queued events come before the stop flag, so a line result pushed before Ctrl-C is still
        // handed over first.
        if (!events.empty()) {
            CommissionEvent event = std::move(events.front());
            events.pop_front();
            return event;
        }
        // A default-built event, whose kind is Interrupted.
        if (watchInterrupt && StopRequested())
            return CommissionEvent{};
        auto wake = std::chrono::steady_clock::now() + InterruptLook;
        // With no deadline and no flag to watch, only a Push wakes this wait.
        if (!watchInterrupt && !until) {
            arrived.wait(lock);
            continue;
        }
        if (until) {
            if (std::chrono::steady_clock::now() >= *until)
                return std::nullopt;
            // For example, a deadline 30 ms away wakes the wait at 30 ms rather than 100.
            wake = std::min(wake, *until);
        }
        arrived.wait_until(lock, wake);
    }
}

void CommissionEvents::ReadTypedLines(const std::shared_ptr<CommissionEvents>& events)
{
    // The detached reader holds its own copy of the shared pointer, so the queue outlives the
    // Driver that created it.
    std::thread([events] {
        for (std::string line; ReadTypedLine(line);) {
            // The fields in order: kind, apply, writeSent, portUnusable, typed.
            events->Push({CommissionEvent::Kind::Typed, {}, false, false, line});
        }
        events->Push({CommissionEvent::Kind::InputEnded});
    }).detach();
}
