// Everything the tick cycle does with the window, and nothing more: the Qt window
// implements it, and tests implement it with a recorder, so the cycle runs without a GUI.
#pragma once

#include "line_diagnosis.h"
#include "measurement_text.h"

#include <cstdint>
#include <string>

struct TextColour {
    uint8_t red, green, blue;
    bool operator==(const TextColour&) const = default;
};
inline constexpr TextColour MeasurementGreen{0, 128, 0};
inline constexpr TextColour MeasurementRed{255, 0, 0};

enum class MessageIcon { Error, Information };

class CycleWindow {
public:
    virtual ~CycleWindow() = default;

    virtual std::string PortNameText() = 0;  // sComboBoxPortName
    virtual int BaudrateIndex() = 0;         // sComboBoxBaudrate
    virtual int BaudrateNewIndex() = 0;      // sComboBoxBaudrate_new
    virtual int ParityIndex() = 0;           // sComboBoxParity
    virtual int ParityNewIndex() = 0;        // sComboBoxParity_new
    virtual int AddressValue() = 0;          // sSpinEditAddress
    virtual int AddressNewValue() = 0;       // sSpinEditAddress_new

    virtual void SetMeasurement(const std::string& text,
                                TextColour colour) = 0;  // StaticTextMeasurement
    virtual void SetAddressValue(int address) = 0;       // sSpinEditAddress
    virtual void SelectBaudrateIndex(int index) = 0;     // sComboBoxBaudrate
    virtual void SelectParityIndex(int index) = 0;       // sComboBoxParity

    // Modal, OK only; returns when the technician has closed it. details carries the
    // operating system's reason where there is one, and is empty otherwise.
    virtual void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon,
                             const std::string& details) = 0;

    virtual void SetTimerEnabled(bool enabled) = 0;  // TimerComand

    // The raw registers behind a good poll's text and behind a parameter step's verdict:
    // the window shows only the words, a program that reports the registers as well
    // overrides these. Each comes just before the call that shows the result.
    virtual void PollRegisters(uint8_t /*profile*/, const MeasurementSlots& /*slots*/,
                               int /*answered*/)
    {
    }
    virtual void ParameterReadBack(uint16_t /*value*/) { }
    // Just before a parameter step's write goes to the line: a program cut short by a signal
    // tells from it whether the step's frame may have reached the sensor.
    virtual void ParameterWriteStarts() { }

    // Why the poll found no sensor, in words, just before its measurement is shown; empty
    // after a good poll. The window shows it beneath the measurement.
    virtual void SetDiagnosis(const std::string& /*words*/) { }
    // What the failed transaction saw, just before the call that shows the failure: a poll's
    // "No sensor" or a step's "Failed." box, whose details carry the same words.
    virtual void LineFailure(const LineDiagnosis& /*diagnosis*/) { }
};
