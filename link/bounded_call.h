// A blocking call that cannot be given a deadline of its own (the system's name lookup) run
// where the line's bounds still hold: Stop and Close must not sit out a slow resolver.
#pragma once

#include <chrono>
#include <functional>

class LineInterrupt;

// Runs work on a thread of its own and waits for it until deadline or until the interrupt is
// raised; true if it finished. Otherwise the thread goes on alone to its end, so work must
// hold by value (or shared ownership) whatever it touches.
bool RunBounded(std::function<void()> work, std::chrono::steady_clock::time_point deadline,
                const LineInterrupt* interrupt);
