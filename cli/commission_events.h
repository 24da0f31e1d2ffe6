// What the commissioning command waits on, in one queue: the line's results, posted by jobs
// on the line's thread, and the lines the technician types, read on a thread of their own.
// The program's thread then waits in one place, and Ctrl-C is noticed within a tenth of a
// second however long the wait.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class CommissionRun;
struct CommissionAction;

struct CommissionEvent {
    enum class Kind { LineResult, Typed, InputEnded, Interrupted };
    Kind kind = Kind::Interrupted;
    // LineResult: feeds the result to the run on the program's thread.
    std::function<CommissionAction(CommissionRun&)> apply{};
    bool writeSent = false;     // LineResult of a write: whether a frame went out
    bool portUnusable = false;  // LineResult: the port could not be used
    std::string typed{};     // Typed: the line without its end
};

class CommissionEvents {
public:
    void Push(CommissionEvent event);
    // The next event; once a signal came and none is queued, Interrupted when
    // watchInterrupt; nothing when until passes first.
    std::optional<CommissionEvent> Next(std::optional<std::chrono::steady_clock::time_point> until,
                                        bool watchInterrupt = true);

    // Reads standard input line by line into events until it ends. The reader is left
    // blocked in its read when the program ends, which is why it holds the queue it feeds.
    static void ReadTypedLines(const std::shared_ptr<CommissionEvents>& events);

private:
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<CommissionEvent> events;  // guarded by mutex
};
