// What the window and the line's thread share about the cycle, under one lock: the window's
// selections as they stand, and the Set request until a tick takes it. Neither side hands anything
// to the other's thread for it, so an idle tick wakes nothing but the line's thread.
#pragma once

#include "tick_cycle.h"

#include <mutex>

class CycleMailbox {
public:
    // On the window's thread, whenever a selection changes.
    void Publish(const LineSelections& shown);
    void RequestSet();

    struct TickStart {
        LineSelections selections;
        bool setRequested;
    };
    // On the line's thread at a tick's start: a copy of the selections, and the Set request,
    // which the tick now owns.
    TickStart Take();

    // Whether a Set waits for the next tick to take it.
    bool SetPending() const;

private:
    mutable std::mutex mutex;
    LineSelections selections;  // guarded by mutex, as everything below
    bool setRequested = false;
};
