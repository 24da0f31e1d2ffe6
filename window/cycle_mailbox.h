// What the window and the line's thread share about the cycle, under one lock: the window's
// selections as they stand, the Set request until a tick takes it, and what the cycle held
// when its last tick ended. Neither side hands anything to the other's thread for it, so an
// idle tick wakes nothing but the line's thread.
#pragma once

#include "tick_cycle.h"

#include <cstdint>
#include <mutex>

// The cycle's own fields as the window may look at them.
struct CycleState {
    uint8_t commandFlags = 0;
    uint8_t sensorProfile = 0;
    uint8_t presenceCount = 0;
    uint8_t tickCount = 0;
};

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
    // On the line's thread, after anything that moved the cycle's state.
    void Report(const CycleState& state);

    // What the cycle held when its last tick ended, with a Set request the next tick takes.
    CycleState State() const;

private:
    mutable std::mutex mutex;
    LineSelections selections;  // guarded by mutex, as everything below
    bool setRequested = false;
    CycleState reported;
};
