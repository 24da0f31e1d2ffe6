// Profile 1 values are singles: printed through the shortest text that gives back the same
// single, a value the sensor holds as 0.1f reads 0.1 in JSON rather than 0.10000000149.
#include "poll_report.h"

#include "diagnosis_json.h"
#include "output_lines.h"
#include "sensor_profiles.h"

#include <charconv>
#include <cmath>

namespace {

double ShortestDouble(float value)
{
    if (!std::isfinite(value))
        return value;
    char text[32];
    const auto printed = std::to_chars(text, text + sizeof text, value);
    double shortest = value;
    std::from_chars(text, printed.ptr, shortest);
    return shortest;
}

const MeasurementMap& MapOf(uint8_t profile)
{
    return profile == 2 ? Profile2Measurements : Profile1Measurements;
}

// One per value the text shows.
nlohmann::ordered_json PollValues(const PollRecord& poll)
{
    nlohmann::ordered_json values = nlohmann::ordered_json::array();
    if (poll.profile == 2) {
        // Register 3 is read but is no measurement.
        for (int i = 0; i < 3; ++i)
            values.push_back(poll.slots[i] / 100.0);
        return values;
    }
    for (int r = 0; r < poll.requestsAnswered; ++r)
        values.push_back(ShortestDouble(SingleFromSlots(poll.slots[2 * r], poll.slots[2 * r + 1])));
    return values;
}

// In the order they were read.
nlohmann::ordered_json PollRegisterWords(const PollRecord& poll)
{
    const int count = poll.requestsAnswered * MapOf(poll.profile).registersPerRequest;
    return nlohmann::ordered_json(
        std::vector<uint16_t>(poll.slots.begin(), poll.slots.begin() + count));
}

}  // namespace

void ReportPoll(LookOutcome outcome, const TickCycle& cycle, const ArgumentWindow& window,
                bool json)
{
    const PollRecord& poll = window.lastPoll;
    const std::string failure = outcome == LookOutcome::PortUnusable
        ? PortFailureLine(cycle, window.portName)
        : MessageLine(poll.text, poll.why);
    if (outcome != LookOutcome::Answered)
        PrintErrorLine(failure);
    if (!json) {
        if (outcome == LookOutcome::Answered)
            PrintLine("profile " + std::to_string(poll.profile) + ": " + poll.text);
        return;
    }

    nlohmann::ordered_json object{
        {"port", TickCycle::PortPath(window.portName)},
        {"address", window.present.address},
        {"baud", BaudOf(window.present)},
        {"parity", ParityWord(window.present.parityIndex)},
        {"sensor", outcome == LookOutcome::Answered},
    };
    if (outcome == LookOutcome::Answered) {
        object["profile"] = poll.profile;
        object["text"] = poll.text;
        object["values"] = PollValues(poll);
        object["registers"] = PollRegisterWords(poll);
    } else {
        object["error"] = failure;
        if (poll.failure)
            object["diagnosis"] = DiagnosisJson(*poll.failure, poll.why);
    }
    PrintJsonLine(object);
}
