// The window of a parameter change on the command line: each step the cycle reports becomes
// a line, and the boxes the window would show become the outcome the exit status tells.
#pragma once

#include "argument_window.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

class TickCycle;

class SetWindow : public ArgumentWindow {
public:
    SetWindow(std::string portName, LineChoice present, LineChoice wanted, bool json);

    // The cycle whose profile each step line names; set once the cycle exists.
    const TickCycle* cycle = nullptr;

    void SetAddressValue(int address) override;
    void SelectBaudrateIndex(int index) override;
    void SelectParityIndex(int index) override;
    void ParameterReadBack(uint16_t value) override { readBack = value; }
    void ParameterWriteStarts() override;
    void LineFailure(const LineDiagnosis& diagnosis) override;
    void SetMeasurement(const std::string& text, TextColour colour) override;
    void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon,
                     const std::string& details) override;

    // The closing box of a change in which every step was verified, as one line.
    std::string successText;
    // The box of a port that cannot be opened, as one line; empty while the port served.
    std::string portFailure;

private:
    enum Setting { Address, Baud, Parity };
    // A step ends either in a changed current setting or in a box with the step's caption.
    // failure is the box's text, empty for a verified step.
    void ReportStep(Setting setting, int from, const std::string& failure);
    // A setting's value as the command line spells it: a number, or the parity's word.
    nlohmann::ordered_json Shown(Setting setting, int value) const;
    int Present(Setting setting) const;
    int Wanted(Setting setting) const;

    const bool json;
    std::optional<uint16_t> readBack;  // of the step under way
    bool writeBeforeSignal = false;    // the step under way began its write before any signal
    // Of the step under way, once its exchange failed, with the box's words; polls are
    // told apart by the poll's own record.
    std::optional<LineDiagnosis> stepFailure;
    std::string stepWhy;
};
