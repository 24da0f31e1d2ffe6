// The parameter change: writes each changed setting into the sensor and believes it only
// after reading it back, so the "Current Parameters" group never shows a value the sensor
// does not hold.
#include "tick_cycle.h"

#include "open_port_scope.h"
#include "port_failure.h"
#include "sensor_profiles.h"

namespace {

enum Step { AddressStep, BaudrateStep, ParityStep };

constexpr unsigned PauseAfterWrite = 200;  // milliseconds, for the sensor to store it

const char* StepCaption(int step)
{
    return ParameterCaption(static_cast<ParameterSetting>(step));
}

}  // namespace

const char* ParameterCaption(ParameterSetting setting)
{
    // In the order of the settings.
    constexpr const char* Captions[]{"Set address", "Set baudrate", "Set parity"};
    return Captions[static_cast<int>(setting)];
}

bool TickCycle::ChangeParameters(const Selections& s, const std::string& path)
{
    // A new index outside its list would be written into the sensor and then selected as
    // the current one, leaving no line setting to talk to it with; nothing goes out.
    result.setRan = true;
    const bool baudNewValid = s.baudNewIndex < BaudRates.size();
    if (!baudNewValid || s.parityNewIndex >= ParityNames.size()) {
        const Step step = baudNewValid ? ParityStep : BaudrateStep;
        ParameterStepResult refused;
        refused.setting = static_cast<ParameterSetting>(step);
        refused.profile = sensorProfile;
        refused.failure = "Failed.";
        refused.why = baudNewValid ? "No parity is selected under Update Parameters."
                                   : "No baud rate is selected under Update Parameters.";
        refused.interrupted = Interrupted();
        result.steps.push_back(refused);
        window.ShowMessage(refused.failure, StepCaption(step), MessageIcon::Error, refused.why);
        commandFlags &= static_cast<uint8_t>(~SetRequested);
        return false;
    }

    const OpenPortScope open(port);
    std::string reason;
    if (!OpenAndConfigure(s, path, reason)) {
        result.portFailure = TickMessage{CannotOpenText(path), "Error", MessageIcon::Error, reason};
        window.ShowMessage(CannotOpenText(path), "Error", MessageIcon::Error, reason);
        commandFlags &= static_cast<uint8_t>(~SetRequested);
        return false;
    }

    // Without a recent good poll nothing is known of the sensor: try profile 1 first.
    if (presenceCount == 0)
        sensorProfile = 1;

    uint16_t talkAddress = s.address;
    uint16_t compareAddress = s.address;
    uint8_t compareBaud = s.baudIndex;
    uint8_t compareParity = s.parityIndex;
    bool ok = true;
    while (ok && (commandFlags & SetRequested)) {
        Step step;
        uint8_t value;
        if (s.addressNew != compareAddress) {
            step = AddressStep;
            value = static_cast<uint8_t>(s.addressNew);
        } else if (s.baudNewIndex != compareBaud) {
            step = BaudrateStep;
            value = s.baudNewIndex;
        } else if (s.parityNewIndex != compareParity) {
            step = ParityStep;
            value = s.parityNewIndex;
        } else {
            commandFlags &= static_cast<uint8_t>(~SetRequested);
            break;
        }

        ok = WriteStep(s, step, value, talkAddress);
        if (ok) {
            switch (step) {
            case AddressStep:
                compareAddress = s.addressNew;
                result.address = s.addressNew;
                window.SetAddressValue(s.addressNew);
                break;
            case BaudrateStep:
                compareBaud = s.baudNewIndex;
                result.baudIndex = s.baudNewIndex;
                window.SelectBaudrateIndex(s.baudNewIndex);
                break;
            case ParityStep:
                compareParity = s.parityNewIndex;
                result.parityIndex = s.parityNewIndex;
                window.SelectParityIndex(s.parityNewIndex);
                break;
            }
        } else if (presenceCount == 0 && sensorProfile == 1) {
            // An unproven profile 1 may just be the wrong map: the same step again as 2.
            sensorProfile = 2;
            ok = true;
        } else {
            commandFlags &= static_cast<uint8_t>(~SetRequested);
        }
    }

    if (ok) {
        result.updated = TickMessage{"Success.\rPlease power off and power on the sensor.",
                                      "Parameters updated", MessageIcon::Information, ""};
        window.ShowMessage(result.updated->text, result.updated->caption, result.updated->icon,
                           result.updated->details);
    }
    return ok;
}

bool TickCycle::WriteStep(const Selections& s, int step, uint8_t value, uint16_t& talkAddress)
{
    if (sensorProfile != 1 && sensorProfile != 2)
        sensorProfile = 1;
    const bool broadcast = sensorProfile == 1;
    const uint16_t reg = ProfileRegisters[sensorProfile - 1][step];
    const uint8_t data[2]{0, value};
    ParameterStepResult& record = result.steps.emplace_back();
    record.setting = static_cast<ParameterSetting>(step);
    record.profile = sensorProfile;
    record.writeBegan = !Interrupted();

    window.ParameterWriteStarts();
    bool ok = master.WriteMultipleRegisters(broadcast ? 0 : static_cast<uint8_t>(talkAddress), reg,
                                            1, data);
    // The sensor stores what it has heard, so the pause runs from the frame's end on the
    // wire: a broadcast's write returns before that on Windows and on a pseudo-terminal.
    port.AwaitLineClear();
    Pause(PauseAfterWrite);
    // A broadcast address write takes effect at once, so even an unconfirmed one may have
    // moved the sensor: it is looked for at its new address from here on.
    if (broadcast && step == AddressStep)
        talkAddress = s.addressNew;
    if (ok)
        ok = master.ReadHoldingRegisters(static_cast<uint8_t>(talkAddress), reg, 1);

    const char* caption = StepCaption(step);
    record.interrupted = Interrupted();
    if (!ok) {
        record.lineFailure = master.Diagnosis();
        record.failure = "Failed.";
        record.why = FailureWords(s, talkAddress);
        window.LineFailure(master.Diagnosis());
        window.ShowMessage(record.failure, caption, MessageIcon::Error, record.why);
        return false;
    }
    record.readBack = master.GetRegister(0);
    window.ParameterReadBack(master.GetRegister(0));
    // The setting is its low byte; what a sensor keeps in the high byte is its own.
    if ((master.GetRegister(0) & 0xFF) != value) {
        record.failure = "Parameter is not written.";
        window.ShowMessage(record.failure, caption, MessageIcon::Error, "");
        return false;
    }
    record.verified = true;
    return true;
}
