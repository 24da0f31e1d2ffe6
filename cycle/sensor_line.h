// The line's two operations on a sensor, as values in and values out: a poll of its
// measurements, and the parameter change that writes new settings and reads each back. The
// window's ticks, the command line and commissioning call them alike; neither asks anyone for
// anything while it runs, except that the change tells its steps as they come.
#pragma once

#include "line_interrupt.h"
#include "line_port.h"
#include "modbus_master.h"
#include "sensor_settings.h"
#include "tick_result.h"

#include <cstdint>
#include <functional>
#include <string>

// The register map to use, and whether a good poll has shown it (the change then keeps to
// it; an unproven one is tried as 1 and, where a step fails, again as 2).
struct SensorProfile {
    uint8_t profile = 0;  // 1 or 2; 0 when neither is chosen
    bool proven = false;
};

class SensorLine {
public:
    using Sleeper = std::function<void(unsigned milliseconds)>;

    // The sleeper stands in for the 200 ms pauses; tests hand in a recorder.
    explicit SensorLine(Sleeper sleeper = {});

    // Makes the port's waits and the 200 ms pauses end at once when interrupt is raised,
    // which must outlive the line. Replaces the sleeper.
    void UseInterrupt(const LineInterrupt& interrupt);

    // One look at the measurements at these settings with this map (1 when none is chosen),
    // the port opened for it and closed again. Its result has polled set.
    TickResult Poll(const std::string& portName, const SensorSettings& at, uint8_t profile);

    // Writes each setting in which wanted differs from present (address, then baud rate,
    // then parity) and reads it back; answer hears of each verified setting and each box as
    // it comes (may be empty). Its result has setRan set.
    TickResult Change(const std::string& portName, const SensorSettings& present,
                      const SensorSettings& wanted, SensorProfile profile,
                      const ChangeAnswer& answer);

    // The serial port each operation opens and closes, and the Modbus master that talks
    // through it.
    LinePort port;
    ModbusRtuMaster master{port, 1024, 1024};

private:
    // The settings in the widths the line uses: a list index outside a byte becomes 255,
    // which no list holds, and an address its 16 bits, of which the low byte goes out.
    struct Widths {
        uint8_t baudIndex;
        uint8_t parityIndex;
        uint16_t address;
    };
    static Widths WidthsOf(const SensorSettings& settings);

    // One parameter written and read back with the profile; its record is the last of
    // result.steps, and answer hears of its box when it fails. The talk address follows a
    // profile 1 address write.
    bool WriteStep(const Widths& at, int step, uint8_t value, uint8_t profile, uint16_t newAddress,
                   uint16_t& talkAddress, TickResult& result, const ChangeAnswer& answer);
    // Why the last transaction, addressed to address with the settings, failed.
    std::string FailureWords(const Widths& at, uint16_t address) const;
    // Opens and configures with the settings; on failure `reason` tells the technician why.
    // The caller holds an OpenPortScope, which closes the port either way.
    bool OpenAndConfigure(const Widths& at, const std::string& path, std::string& reason);
    void Pause(unsigned milliseconds);
    // Whether the port's interrupt is raised: a step cut short by it is told apart.
    bool Interrupted() const;

    Sleeper sleeper;
};
