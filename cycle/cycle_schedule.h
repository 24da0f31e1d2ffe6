// Which exchange the next 100 ms tick makes and with which register map, fed with what each
// exchange returned: every tenth tick polls, a Set request runs the parameter change instead,
// and a small detector picks the profile. Values only; the line is elsewhere.
#pragma once

#include "sensor_line.h"
#include "tick_result.h"

#include <chrono>
#include <cstdint>

class CycleSchedule {
public:
    enum : uint8_t { SetRequested = 1u << 0, PollDue = 1u << 1 };
    enum class Job { None, Poll, Change };

    // From the end of one tick to the start of the next: the window's ticks, and the command
    // line's ticks between its polls.
    static constexpr std::chrono::milliseconds Interval{100};
    // The failed ticks a good poll lets the profile survive.
    static constexpr uint8_t PresenceAfterGoodPoll = 5;

    // The Set button: the change itself runs at the next tick.
    void RequestSet() { commandFlags |= SetRequested; }
    // The next tick's poll falls due, as on the tenth.
    void PollNext();
    // One tick begins: counts it and says what it does. A pending Set goes before a due
    // poll, which then waits for the next tick.
    Job Tick();
    // The tick's job has ended with result: the detector moves on from it. A tick without a
    // job passes an empty result.
    void Done(const TickResult& result);

    // The map the next exchange uses, and whether a good poll has shown it.
    SensorProfile Profile() const { return {sensorProfile, presenceCount > 0}; }

    // A sensor found by other means than a poll (the search, which has read it with this
    // profile's registers): the detector as after a good poll, so the next poll uses that
    // profile at once. Profile 0, neither map answered, starts the detector afresh.
    void UseProfile(uint8_t profile);

    uint8_t commandFlags = 0;
    uint8_t sensorProfile = 0;
    uint8_t presenceCount = 0;
    uint8_t tickCount = 0;
};
