// The interrupt is an eventfd or an event, which a condition variable cannot wait on beside
// itself, so the waiter looks at it every few milliseconds: the lookup is rare and short.
#include "bounded_call.h"

#include "line_interrupt.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

struct Completion {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
};

constexpr auto interruptLook = std::chrono::milliseconds(10);

}  // namespace

bool RunBounded(std::function<void()> work, std::chrono::steady_clock::time_point deadline,
                const LineInterrupt* interrupt)
{
    auto completion = std::make_shared<Completion>();
    std::thread([completion, work = std::move(work)] {
        work();
        std::lock_guard lock(completion->mutex);
        completion->done = true;
        completion->finished.notify_all();
    }).detach();
    std::unique_lock lock(completion->mutex);
    for (;;) {
        if (completion->done)
            return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline || (interrupt != nullptr && interrupt->Raised()))
            return false;
        completion->finished.wait_until(lock, std::min(deadline, now + interruptLook));
    }
}
