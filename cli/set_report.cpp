// Each step of the change's result becomes a line: a verified step with its read-back, a
// failed one with the words of the box the window shows for it.
#include "set_report.h"

#include "diagnosis_json.h"
#include "output_lines.h"
#include "port_path.h"
#include "sensor_profiles.h"
#include "setting_words.h"

#include <array>

namespace {

constexpr std::array<const char*, 3> SettingNames{"address", "baud", "parity"};
constexpr const char* InterruptedAfterWrite =
    "interrupted after the write was sent; the sensor may have taken it";

int Index(ParameterSetting setting)
{
    return static_cast<int>(setting);
}

}  // namespace

SetReport::SetReport(std::string portName, SensorSettings wanted, bool json)
    : portName(std::move(portName))
    , wanted(wanted)
    , json(json)
{
}

SensorSettings HeldAfter(const SensorSettings& before, const TickResult& change)
{
    return {change.address.value_or(before.address), change.baudIndex.value_or(before.baudIndex),
            change.parityIndex.value_or(before.parityIndex)};
}

void SetReport::Report(const TickResult& result, SensorSettings from)
{
    for (const ParameterStepResult& step : result.steps) {
        int& before = step.setting == ParameterSetting::Address ? from.address
            : step.setting == ParameterSetting::Baudrate        ? from.baudIndex
                                                                : from.parityIndex;
        ReportStep(step, before);
        if (step.verified)
            before = Wanted(step.setting);
    }
    if (result.updated) {
        // One line: the box breaks its two sentences with a carriage return.
        successText = result.updated->text;
        for (char& c : successText)
            if (c == '\r')
                c = ' ';
    }
    if (result.portFailure)
        portFailure = MessageLine(result.portFailure->text, result.portFailure->details);
}

int SetReport::Wanted(ParameterSetting setting) const
{
    return setting == ParameterSetting::Address ? wanted.address
        : setting == ParameterSetting::Baudrate ? wanted.baudIndex
                                                : wanted.parityIndex;
}

nlohmann::ordered_json SetReport::Shown(ParameterSetting setting, int value) const
{
    switch (setting) {
    case ParameterSetting::Address:
        return value;
    case ParameterSetting::Baudrate:
        return BaudRates.at(static_cast<std::size_t>(value));
    case ParameterSetting::Parity:
        break;
    }
    return ParityWord(value);
}

void SetReport::ReportStep(const ParameterStepResult& step, int from)
{
    std::string failure = step.failure;
    std::optional<LineDiagnosis> lineFailure = step.lineFailure;
    // After Ctrl-C a step fails for want of its read-back, not by the sensor's doing. Steps
    // whose write the signal stopped put nothing on the line and go unmentioned; the one whose
    // frame went out is told, for the sensor may now hold its value.
    if (step.interrupted && !failure.empty() && !step.readBack) {
        if (!step.writeBegan)
            return;
        failure = InterruptedAfterWrite;
        lineFailure.reset();  // the signal cut the exchange short, not the line
    }
    const int to = Wanted(step.setting);
    const bool verified = failure.empty();
    const uint16_t value = static_cast<uint16_t>(to & 0xFF);
    const uint8_t profile = step.profile;
    if (json) {
        nlohmann::ordered_json line{
            {"port", PortPath(portName)},
            {"setting", SettingNames[Index(step.setting)]},
            {"from", Shown(step.setting, from)},
            {"to", Shown(step.setting, to)},
            {"profile", profile},
            {"value", value},
            {"verified", verified},
            {"readBack",
             step.readBack ? nlohmann::ordered_json(*step.readBack) : nlohmann::ordered_json()},
        };
        if (profile == 1 || profile == 2)
            line["register"] = ProfileRegisters[profile - 1][Index(step.setting)];
        if (!verified) {
            line["message"] = failure;
            line["error"] = failure;
        }
        if (!verified && lineFailure)
            line["diagnosis"] = DiagnosisJson(*lineFailure, step.why);
        PrintJsonLine(line);
    } else {
        const auto text = [&](int v) {
            const nlohmann::ordered_json shown = Shown(step.setting, v);
            return shown.is_string() ? shown.get<std::string>() : shown.dump();
        };
        PrintLine(std::string(SettingNames[Index(step.setting)]) + ' ' + text(from) + " -> " +
                  text(to) + ": " +
                  (verified ? "written, read back " + text(step.readBack.value_or(value) & 0xFF)
                            : failure));
    }
}
