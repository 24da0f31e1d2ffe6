// The cycle tells a verified step by selecting the new value as current and a failed one by
// a box captioned with the step; the read-back register comes just before either.
#include "set_window.h"

#include "diagnosis_json.h"
#include "output_lines.h"
#include "sensor_profiles.h"
#include "signal_interrupt.h"
#include "tick_cycle.h"

#include <array>

namespace {

constexpr std::array<const char*, 3> SettingNames{"address", "baud", "parity"};
// The captions of the window's step boxes, in the order of the settings.
constexpr std::array<const char*, 3> StepCaptions{"Set address", "Set baudrate", "Set parity"};
constexpr const char* InterruptedAfterWrite =
    "interrupted after the write was sent; the sensor may have taken it";

}  // namespace

SetWindow::SetWindow(std::string portName, LineChoice present, LineChoice wanted, bool json)
    : ArgumentWindow(std::move(portName), present, wanted)
    , json(json)
{
}

void SetWindow::SetAddressValue(int address)
{
    const int from = present.address;
    ArgumentWindow::SetAddressValue(address);
    ReportStep(Address, from, "");
}

void SetWindow::SelectBaudrateIndex(int index)
{
    const int from = present.baudIndex;
    ArgumentWindow::SelectBaudrateIndex(index);
    ReportStep(Baud, from, "");
}

void SetWindow::SelectParityIndex(int index)
{
    const int from = present.parityIndex;
    ArgumentWindow::SelectParityIndex(index);
    ReportStep(Parity, from, "");
}

void SetWindow::SetMeasurement(const std::string& text, TextColour colour)
{
    ArgumentWindow::SetMeasurement(text, colour);
    stepFailure.reset();  // the poll's, not a step's
}

void SetWindow::LineFailure(const LineDiagnosis& diagnosis)
{
    // A poll's failure comes before its measurement, a step's before its box.
    ArgumentWindow::LineFailure(diagnosis);
    stepFailure = diagnosis;
}

void SetWindow::ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon,
                            const std::string& details)
{
    for (int setting = Address; setting <= Parity; ++setting) {
        if (caption == StepCaptions[setting]) {
            stepWhy = details;
            const auto s = static_cast<Setting>(setting);
            ReportStep(s, Present(s), text);
            return;
        }
    }
    if (icon == MessageIcon::Information) {
        // One line: the box breaks its two sentences with a carriage return.
        successText = text;
        for (char& c : successText)
            if (c == '\r')
                c = ' ';
        return;
    }
    portFailure = MessageLine(text, details);
}

int SetWindow::Present(Setting setting) const
{
    return setting == Address ? present.address
        : setting == Baud     ? present.baudIndex
                              : present.parityIndex;
}

int SetWindow::Wanted(Setting setting) const
{
    return setting == Address ? wanted.address
        : setting == Baud     ? wanted.baudIndex
                              : wanted.parityIndex;
}

nlohmann::ordered_json SetWindow::Shown(Setting setting, int value) const
{
    switch (setting) {
    case Address:
        return value;
    case Baud:
        return BaudRates.at(static_cast<std::size_t>(value));
    case Parity:
        break;
    }
    return ParityWord(value);
}

void SetWindow::ParameterWriteStarts()
{
    // The port sends nothing once the interrupt is raised, and finishes a frame it began. A
    // signal that comes between here and the write is told as one after it: the sensor
    // "may" have taken a step it never heard, never the other way round.
    writeBeforeSignal = !SignalInterrupt().Raised();
}

void SetWindow::ReportStep(Setting setting, int from, const std::string& boxText)
{
    std::string failure = boxText;
    // After Ctrl-C a step fails for want of its read-back, not by the sensor's doing. Steps
    // whose write the signal stopped put nothing on the line and go unmentioned; the one whose
    // frame went out is told, for the sensor may now hold its value.
    if (SignalInterrupt().Raised() && !failure.empty() && !readBack) {
        if (!writeBeforeSignal)
            return;
        failure = InterruptedAfterWrite;
        stepFailure.reset();  // the signal cut the exchange short, not the line
    }
    writeBeforeSignal = false;
    const int to = Wanted(setting);
    const bool verified = failure.empty();
    const uint16_t value = static_cast<uint16_t>(to & 0xFF);
    const uint8_t profile = cycle != nullptr ? cycle->sensorProfile : 0;
    if (json) {
        nlohmann::ordered_json step{
            {"port", TickCycle::PortPath(portName)},
            {"setting", SettingNames[setting]},
            {"from", Shown(setting, from)},
            {"to", Shown(setting, to)},
            {"profile", profile},
            {"value", value},
            {"verified", verified},
            {"readBack", readBack ? nlohmann::ordered_json(*readBack) : nlohmann::ordered_json()},
        };
        if (profile == 1 || profile == 2)
            step["register"] = ProfileRegisters[profile - 1][setting];
        if (!verified) {
            step["message"] = failure;
            step["error"] = failure;
        }
        if (!verified && stepFailure)
            step["diagnosis"] = DiagnosisJson(*stepFailure, stepWhy);
        PrintJsonLine(step);
    } else {
        const auto text = [&](int v) {
            const nlohmann::ordered_json shown = Shown(setting, v);
            return shown.is_string() ? shown.get<std::string>() : shown.dump();
        };
        PrintLine(
            std::string(SettingNames[setting]) + ' ' + text(from) + " -> " + text(to) + ": " +
            (verified ? "written, read back " + text(readBack.value_or(value) & 0xFF) : failure));
    }
    readBack.reset();
    stepFailure.reset();
}
