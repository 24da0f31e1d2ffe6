// The window of a parameter change on the command line: each step of the tick's result
// becomes a line, and its closing or port box the outcome the exit status tells.
#pragma once

#include "argument_window.h"
#include "tick_result.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

class SetWindow : public ArgumentWindow {
public:
    SetWindow(std::string portName, LineChoice present, LineChoice wanted, bool json);

    // Prints each step of the change's tick; from holds the current settings the tick
    // started from.
    void Report(const TickResult& result, LineChoice from);

    // The closing box of a change in which every step was verified, as one line.
    std::string successText;
    // The box of a port that cannot be opened, as one line; empty while the port served.
    std::string portFailure;

private:
    // A setting's value as the command line spells it: a number, or the parity's word.
    nlohmann::ordered_json Shown(ParameterSetting setting, int value) const;
    int Wanted(ParameterSetting setting) const;
    void ReportStep(const ParameterStepResult& step, int from);

    const bool json;
};
