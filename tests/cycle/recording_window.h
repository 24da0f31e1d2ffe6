// A window for the cycle without a screen: it hands a tick the selections a test sets,
// behaves like the real lists and fields when a change's steps move them, and records
// everything it shows in order so tests can assert what the technician would have seen.
#pragma once

#include "text_colour.h"
#include "tick_cycle.h"

#include <ostream>
#include <string>
#include <vector>

struct ShownMessage {
    std::string text;
    std::string caption;
    MessageIcon icon;
    std::string details;
    bool operator==(const ShownMessage&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const ShownMessage& m)
{
    return os << '[' << m.caption << "] " << m.text
              << (m.icon == MessageIcon::Error ? " (error)" : " (information)") << " {" << m.details
              << '}';
}

struct ShownMeasurement {
    std::string text;
    TextColour colour;
    bool operator==(const ShownMeasurement&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const ShownMeasurement& m)
{
    return os << '"' << m.text << "\" rgb(" << int(m.colour.red) << ',' << int(m.colour.green)
              << ',' << int(m.colour.blue) << ')';
}

class RecordingWindow {
public:
    // What the controls hold; the start-up defaults: 9600 Even, address 247 in both groups.
    std::string portName;
    int baudIndex = 3;
    int baudNewIndex = 3;
    int parityIndex = 1;
    int parityNewIndex = 1;
    int address = 247;
    int addressNew = 247;

    std::vector<std::string> calls;  // every change the technician sees, in order
    std::vector<ShownMeasurement> measurements;
    std::vector<ShownMessage> messages;
    std::vector<std::string> diagnoses;   // the words beneath the measurement, per poll
    std::vector<LineDiagnosis> failures;  // what each failed exchange saw

    // What a tick takes at its start.
    LineSelections Selections() const
    {
        return {portName,
                {address, baudIndex, parityIndex},
                {addressNew, baudNewIndex, parityNewIndex}};
    }

    // A step of a change as it comes: a setting the sensor now holds, or a box.
    void Answer(const ChangeNotice& notice)
    {
        if (notice.kind == ChangeNotice::Kind::Box) {
            calls.push_back("ShowMessage(" + notice.box.caption + ")");
            messages.push_back(
                {notice.box.text, notice.box.caption, notice.box.icon, notice.box.details});
            return;
        }
        const std::string value = "(" + std::to_string(notice.value) + ")";
        switch (notice.setting) {
        case ParameterSetting::Address:
            calls.push_back("SetAddressValue" + value);
            address = notice.value;
            break;
        case ParameterSetting::Baudrate:
            calls.push_back("SelectBaudrateIndex" + value);
            baudIndex = notice.value;
            break;
        case ParameterSetting::Parity:
            calls.push_back("SelectParityIndex" + value);
            parityIndex = notice.value;
            break;
        }
    }

    // What the window shows of a tick once it has ended: a poll's words and text; what each
    // failed exchange saw, kept apart from calls.
    virtual void Shown(const TickResult& result)
    {
        for (const ParameterStepResult& step : result.steps)
            if (step.lineFailure)
                failures.push_back(*step.lineFailure);
        if (!result.polled)
            return;
        diagnoses.push_back(result.diagnosis);
        if (result.pollFailure)
            failures.push_back(*result.pollFailure);
        calls.push_back("SetMeasurement");
        measurements.push_back(
            {result.measurement, result.answered ? MeasurementGreen : MeasurementRed});
    }

    virtual ~RecordingWindow() = default;

    std::vector<std::string> Changes() const { return calls; }

    void Forget()
    {
        calls.clear();
        measurements.clear();
        messages.clear();
        diagnoses.clear();
        failures.clear();
    }
};

// One tick as the window runs it: its selections taken at the start, each of a change's
// steps answered as it comes, the poll shown once the tick has ended.
inline TickResult TickWith(TickCycle& cycle, RecordingWindow& window)
{
    TickResult result =
        cycle.Tick(window.Selections(), [&window](const ChangeNotice& n) { window.Answer(n); });
    window.Shown(result);
    return result;
}
