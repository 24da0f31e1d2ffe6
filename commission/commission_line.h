// What a commissioning run does on the line, through the window's own operations: the line's
// poll and parameter change (the same bytes, pauses and read-back as Set) and the sensor
// search. The only place the run meets the cycle, so a change in what they return is met
// here alone. Used on the line's thread only.
#pragma once

#include "commission_run.h"
#include "line_direction.h"
#include "line_interrupt.h"
#include "line_tap.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class CommissionLine {
public:
    explicit CommissionLine(std::string portName);
    ~CommissionLine();
    CommissionLine(const CommissionLine&) = delete;
    CommissionLine& operator=(const CommissionLine&) = delete;

    // Raising interrupt ends the port's waits and pauses at once, and stop ends a search or
    // a line check before its next probe; both must outlive this object.
    void UseInterrupt(const LineInterrupt& interrupt, const std::atomic<bool>& stop);
    // The system console is used like any other port.
    void AllowConsole(bool allowed);
    // Who turns the line around from the port's next open on, and which way it went.
    void ChooseDirection(LineDirection direction);
    DirectionWay DirectionInUse() const;
    // Every frame sent and every run of bytes read goes to tap as well (null for none), so
    // a line monitor shows the run's traffic too.
    void SetTap(LineTap* tap);

    // One poll of the window's tenth tick with this profile.
    PollResult Poll(const SensorSettings& settings, int profile);
    // The sensor search over every setting, first tried first; stops at the first device.
    PollResult Search(const SensorSettings& first);
    // The first device that answers: of known, each asked as it answered before, then at
    // any of probes, by the search's own probes.
    CheckResult Check(const std::vector<SensorSettings>& probes,
                      const std::vector<KnownSensor>& known);
    // The window's Set from one group of settings to the other, with this profile.
    WriteResult Write(const SensorSettings& from, const SensorSettings& to, int profile);
    // The line's part of a Poll, Search, Check or Write action, by the four above.
    LineOutcome Run(const CommissionAction& action);

private:
    struct Cycle;
    std::unique_ptr<Cycle> cycle;
};
