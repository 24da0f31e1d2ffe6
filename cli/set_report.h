// A parameter change on the command line: each step of the change's result becomes a line,
// and its closing or port box the outcome the exit status tells.
#pragma once

#include "sensor_settings.h"
#include "tick_result.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

class SetReport {
public:
    SetReport(std::string portName, SensorSettings wanted, bool json);

    // Prints each step of the change; from holds the current settings it started from.
    void Report(const TickResult& result, SensorSettings from);

    // The closing box of a change in which every step was verified, as one line.
    std::string successText;
    // The box of a port that cannot be opened, as one line; empty while the port served.
    std::string portFailure;

private:
    // A setting's value as the command line spells it: a number, or the parity's word.
    nlohmann::ordered_json Shown(ParameterSetting setting, int value) const;
    int Wanted(ParameterSetting setting) const;
    void ReportStep(const ParameterStepResult& step, int from);

    const std::string portName;
    const SensorSettings wanted;
    const bool json;
};

// The settings the sensor holds after the change, as far as it verified them.
SensorSettings HeldAfter(const SensorSettings& before, const TickResult& change);
