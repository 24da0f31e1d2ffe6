// A reading that lacks values is told apart from a whole one in JSON as well as by the exit
// status, so a script never takes two values for three.
#include "poll_report.h"

#include "measurement_json.h"
#include "diagnosis_json.h"
#include "output_lines.h"

void ReportPoll(LookOutcome outcome, const TickCycle& cycle, const ArgumentWindow& window,
                PollOutput output, const std::string& time)
{
    const PollRecord& poll = window.lastPoll;
    const std::string failure = outcome == LookOutcome::PortUnusable
        ? PortFailureLine(cycle, window.portName)
        : MessageLine(poll.text, poll.why);
    if (outcome != LookOutcome::Answered)
        PrintErrorLine(failure);
    if (output == PollOutput::ErrorsOnly)
        return;
    if (output == PollOutput::Text) {
        if (outcome == LookOutcome::Answered)
            PrintLine("profile " + std::to_string(poll.profile) + ": " + poll.text);
        return;
    }

    nlohmann::ordered_json object{{"port", TickCycle::PortPath(window.portName)}};
    if (!time.empty())
        object["time"] = time;
    object["address"] = window.present.address;
    object["baud"] = BaudOf(window.present);
    object["parity"] = ParityWord(window.present.parityIndex);
    object["sensor"] = outcome == LookOutcome::Answered;
    if (outcome == LookOutcome::Answered) {
        object["profile"] = poll.profile;
        object["text"] = poll.text;
        object["complete"] = PollComplete(poll);
        object["values"] = MeasurementValues(poll.profile, poll.slots, poll.requestsAnswered);
        object["registers"] = MeasurementRegisters(poll.profile, poll.slots, poll.requestsAnswered);
    } else {
        object["error"] = failure;
        if (poll.failure)
            object["diagnosis"] = DiagnosisJson(*poll.failure, poll.why);
    }
    PrintJsonLine(object);
}

bool PollComplete(const PollRecord& poll)
{
    return poll.answered && MeasurementComplete(poll.profile, poll.requestsAnswered);
}
