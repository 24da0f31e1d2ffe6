// The 100 ms tick that owns all traffic with the sensor: every tenth tick polls the
// measurements, a pending Set request runs the parameter change instead, and a small
// detector picks which sensor profile the next exchange uses. Plain C++: the window
// reaches it only through CycleWindow.
#pragma once

#include "cycle_window.h"
#include "line_interrupt.h"
#include "modbus_master.h"
#include "port.h"
#include "tick_result.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

class TickCycle {
public:
    enum : uint8_t { SetRequested = 1u << 0, PollDue = 1u << 1 };

    using Sleeper = std::function<void(unsigned milliseconds)>;

    // The sleeper stands in for the 200 ms pauses; tests hand in a recorder.
    explicit TickCycle(CycleWindow& window, Sleeper sleeper = {});

    // Makes the port's waits and the 200 ms pauses end at once when interrupt is raised,
    // which must outlive the cycle. Replaces the sleeper.
    void UseInterrupt(const LineInterrupt& interrupt);

    // The timer handler: one tick, blocking, with the timer off while it runs. The timer is
    // on again when it returns, also when an exception escapes it. Returns what the tick did;
    // the window has seen each part of it as it came.
    TickResult TimerComandTimer();

    // The Set button: the change itself runs at the next tick.
    void RequestSet() { commandFlags |= SetRequested; }

    // A sensor found by other means than a poll (the search, which has read it with this
    // profile's registers): the detector as after a good poll, so the next poll uses that
    // profile at once. Profile 0, neither map answered, starts the detector afresh.
    void UseProfile(uint8_t profile);

    // From the end of one tick to the start of the next: the window's timer, and the command
    // line's ticks between its polls.
    static constexpr std::chrono::milliseconds Interval{100};

    // The failed ticks a good poll lets the profile survive.
    static constexpr uint8_t PresenceAfterGoodPoll = 5;

    // The device path for a name in the port list: "/dev/" + name, or the name itself when
    // it already starts with "/"; on Windows "\\.\" + name, or the name itself when it
    // already starts with "\\". A name too long for the port reaches Open as the device
    // its links lead to (device_path.h).
    static std::string PortPath(const std::string& portName);

    // The serial port each job opens and closes, and the Modbus master that talks through it.
    MyPort port;
    MyRs232Port master{port, 1024, 1024};
    uint8_t commandFlags = 0;
    uint8_t sensorProfile = 0;
    uint8_t presenceCount = 0;
    uint8_t tickCount = 0;

private:
    // What the tick reads from the window at its start, in the widths the line uses.
    struct Selections {
        std::string portName;
        uint8_t baudIndex;
        uint8_t baudNewIndex;
        uint8_t parityIndex;
        uint8_t parityNewIndex;
        uint16_t address;  // its low byte is the slave address on the line
        uint16_t addressNew;
    };

    // Everything between the timer going off and on again.
    void Tick();
    Selections ReadSelections();
    bool Poll(const Selections& s, const std::string& path);
    bool ChangeParameters(const Selections& s, const std::string& path);
    // One parameter written and read back with the present profile; shows the step's
    // failure box itself. The talk address follows a profile 1 address write.
    bool WriteStep(const Selections& s, int step, uint8_t value, uint16_t& talkAddress);
    // Why the last transaction, addressed to address with the current settings, failed.
    std::string FailureWords(const Selections& s, uint16_t address) const;
    // Opens and configures with the current settings; on failure `reason` tells the
    // technician why. The caller holds an OpenPortScope, which closes the port either way.
    bool OpenAndConfigure(const Selections& s, const std::string& path, std::string& reason);
    void Detect(bool ok);
    void Pause(unsigned milliseconds);
    // Whether the port's interrupt is raised: a step cut short by it is told apart.
    bool Interrupted() const;

    CycleWindow& window;
    Sleeper sleeper;
    TickResult result;  // of the tick under way
};
