// The cycle's window for the command-line program: the selections come from the arguments,
// and what the window would show is kept for the commands to print. Selecting new current
// settings updates them, as the window's lists do, so a change that succeeded leaves the
// settings the sensor now holds.
#pragma once

#include "cycle_window.h"
#include "line_choice.h"

#include <cstdint>
#include <optional>
#include <string>

// What the last poll showed; registers only when the sensor answered, why only when not.
struct PollRecord {
    bool answered = false;
    std::string text;
    uint8_t profile = 0;
    MeasurementSlots slots{};
    int requestsAnswered = 0;
    std::string why;
    std::optional<LineDiagnosis> failure;  // of a poll that reached the line and failed
};

class ArgumentWindow : public CycleWindow {
public:
    ArgumentWindow(std::string portName, LineChoice present, LineChoice wanted);

    std::string PortNameText() override { return portName; }
    int BaudrateIndex() override { return present.baudIndex; }
    int BaudrateNewIndex() override { return wanted.baudIndex; }
    int ParityIndex() override { return present.parityIndex; }
    int ParityNewIndex() override { return wanted.parityIndex; }
    int AddressValue() override { return present.address; }
    int AddressNewValue() override { return wanted.address; }

    void SetMeasurement(const std::string& text, TextColour colour) override;
    void PollRegisters(uint8_t profile, const MeasurementSlots& slots, int answered) override;
    void SetDiagnosis(const std::string& words) override { pending.why = words; }
    void LineFailure(const LineDiagnosis& diagnosis) override { pending.failure = diagnosis; }
    void SetAddressValue(int address) override { present.address = address; }
    void SelectBaudrateIndex(int index) override { present.baudIndex = index; }
    void SelectParityIndex(int index) override { present.parityIndex = index; }
    void ShowMessage(const std::string&, const std::string&, MessageIcon,
                     const std::string&) override
    {
    }
    // The program's ticks follow one another without a timer.
    void SetTimerEnabled(bool) override { }

    const std::string portName;
    LineChoice present;
    const LineChoice wanted;
    PollRecord lastPoll;

private:
    PollRecord pending;  // registers or failure of the poll whose text comes next
};
