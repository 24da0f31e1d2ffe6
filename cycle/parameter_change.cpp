// The parameter change: writes each changed setting into the sensor and believes it only
// after reading it back, so the "Current Parameters" group never shows a value the sensor
// does not hold.
#include "sensor_line.h"

#include "open_port_scope.h"
#include "port_failure.h"
#include "port_path.h"
#include "sensor_profiles.h"

namespace {

enum Step { AddressStep, BaudrateStep, ParityStep };

constexpr unsigned PauseAfterWrite = 200;  // milliseconds, for the sensor to store it

const char* StepCaption(int step)
{
    return ParameterCaption(static_cast<ParameterSetting>(step));
}

// Tells answer of a box, and waits for it to return.
void AskBox(const ChangeAnswer& answer, const TickMessage& box)
{
    if (answer)
        answer({ChangeNotice::Kind::Box, ParameterSetting::Address, 0, box});
}

}  // namespace

const char* ParameterCaption(ParameterSetting setting)
{
    // In the order of the settings.
    constexpr const char* Captions[]{"Set address", "Set baudrate", "Set parity"};
    return Captions[static_cast<int>(setting)];
}

TickResult SensorLine::Change(const std::string& portName, const SensorSettings& present,
                              const SensorSettings& wanted, SensorProfile profile,
                              const ChangeAnswer& answer)
{
    const Widths s = WidthsOf(present);
    const Widths n = WidthsOf(wanted);
    TickResult result;
    result.setRan = true;
    result.profileAfter = profile.profile;

    // A new index outside its list would be written into the sensor and then selected as
    // the current one, leaving no line setting to talk to it with; nothing goes out.
    const bool baudNewValid = n.baudIndex < BaudRates.size();
    if (!baudNewValid || n.parityIndex >= ParityNames.size()) {
        const Step step = baudNewValid ? ParityStep : BaudrateStep;
        ParameterStepResult refused;
        refused.setting = static_cast<ParameterSetting>(step);
        refused.profile = profile.profile;
        refused.failure = "Failed.";
        refused.why = baudNewValid ? "No parity is selected under Update Parameters."
                                   : "No baud rate is selected under Update Parameters.";
        refused.interrupted = Interrupted();
        result.steps.push_back(refused);
        AskBox(answer, {refused.failure, StepCaption(step), MessageIcon::Error, refused.why});
        return result;
    }

    const std::string path = PortPath(portName);
    const OpenPortScope open(port);
    std::string reason;
    if (!OpenAndConfigure(s, path, reason)) {
        result.portFailure = TickMessage{CannotOpenText(path), "Error", MessageIcon::Error, reason};
        AskBox(answer, *result.portFailure);
        return result;
    }

    // Without a recent good poll nothing is known of the sensor: try profile 1 first.
    uint8_t used = profile.proven ? profile.profile : 1;
    result.profileAfter = used;
    uint16_t talkAddress = s.address;
    uint16_t compareAddress = s.address;
    uint8_t compareBaud = s.baudIndex;
    uint8_t compareParity = s.parityIndex;
    bool ok = true;
    while (ok) {
        Step step;
        uint8_t value;
        if (n.address != compareAddress) {
            step = AddressStep;
            value = static_cast<uint8_t>(n.address);
        } else if (n.baudIndex != compareBaud) {
            step = BaudrateStep;
            value = n.baudIndex;
        } else if (n.parityIndex != compareParity) {
            step = ParityStep;
            value = n.parityIndex;
        } else {
            break;
        }

        if (used != 1 && used != 2)
            used = 1;
        result.profileAfter = used;
        ok = WriteStep(s, step, value, used, n.address, talkAddress, result, answer);
        if (ok) {
            int held = 0;
            switch (step) {
            case AddressStep:
                compareAddress = held = n.address;
                result.address = n.address;
                break;
            case BaudrateStep:
                compareBaud = n.baudIndex;
                held = n.baudIndex;
                result.baudIndex = n.baudIndex;
                break;
            case ParityStep:
                compareParity = n.parityIndex;
                held = n.parityIndex;
                result.parityIndex = n.parityIndex;
                break;
            }
            if (answer)
                answer({ChangeNotice::Kind::Held, static_cast<ParameterSetting>(step), held, {}});
        } else if (!profile.proven && used == 1) {
            // An unproven profile 1 may just be the wrong map: the same step again as 2.
            used = 2;
            result.profileAfter = used;
            ok = true;
        }
    }

    if (ok) {
        result.updated = TickMessage{"Success.\rPlease power off and power on the sensor.",
                                      "Parameters updated", MessageIcon::Information, ""};
        AskBox(answer, *result.updated);
    }
    return result;
}

bool SensorLine::WriteStep(const Widths& at, int step, uint8_t value, uint8_t profile,
                           uint16_t newAddress, uint16_t& talkAddress, TickResult& result,
                           const ChangeAnswer& answer)
{
    const bool broadcast = profile == 1;
    const uint16_t reg = ProfileRegisters[profile - 1][step];
    const uint8_t data[2]{0, value};
    ParameterStepResult& record = result.steps.emplace_back();
    record.setting = static_cast<ParameterSetting>(step);
    record.profile = profile;
    record.writeBegan = !Interrupted();

    bool ok = master.WriteMultipleRegisters(broadcast ? 0 : static_cast<uint8_t>(talkAddress), reg, 1,
                                          data);
    // The sensor stores what it has heard, so the pause runs from the frame's end on the
    // wire: a broadcast's write returns before that on Windows and on a pseudo-terminal.
    port.AwaitLineClear();
    Pause(PauseAfterWrite);
    // A broadcast address write takes effect at once, so even an unconfirmed one may have
    // moved the sensor: it is looked for at its new address from here on.
    if (broadcast && step == AddressStep)
        talkAddress = newAddress;
    if (ok)
        ok = master.ReadHoldingRegisters(static_cast<uint8_t>(talkAddress), reg, 1);

    const char* caption = StepCaption(step);
    record.interrupted = Interrupted();
    if (!ok) {
        record.lineFailure = master.Diagnosis();
        record.failure = "Failed.";
        record.why = FailureWords(at, talkAddress);
        AskBox(answer, {record.failure, caption, MessageIcon::Error, record.why});
        return false;
    }
    record.readBack = master.GetRegister(0);
    // The setting is its low byte; what a sensor keeps in the high byte is its own.
    if ((master.GetRegister(0) & 0xFF) != value) {
        record.failure = "Parameter is not written.";
        AskBox(answer, {record.failure, caption, MessageIcon::Error, ""});
        return false;
    }
    record.verified = true;
    return true;
}
