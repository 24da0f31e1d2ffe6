// A reading that lacks values is told apart from a whole one in JSON as well as by the exit
// status, so a script never takes two values for three.
#include "poll_report.h"

#include "measurement_json.h"
#include "diagnosis_json.h"
#include "output_lines.h"
#include "port_path.h"
#include "setting_words.h"

// The failure line goes to standard error for every outcome but Answered, whatever the output
// mode, so ErrorsOnly and Json still show a failure to a person at the terminal.
void ReportPoll(LookOutcome outcome, const CommandCycle& command, PollOutput output,
                const std::string& time)
{
    const TickResult& poll = command.lastPoll;
    const SensorSettings& present = command.selections.present;
    // Built for every outcome but used only when the poll did not answer: an unusable port is
    // described by the port's state, and anything else by the poll's own measurement text and
    // diagnosis.
    const std::string failure = outcome == LookOutcome::PortUnusable
        ? PortFailureLine(command)
        : MessageLine(poll.measurement, poll.diagnosis);
    if (outcome != LookOutcome::Answered)
        PrintErrorLine(failure);
    if (output == PollOutput::ErrorsOnly)
        return;
    if (output == PollOutput::Text) {
        // Text mode puts nothing on standard output for a failed poll; its only trace is the
        // standard error line.
        if (outcome == LookOutcome::Answered)
            PrintLine("profile " + std::to_string(poll.profile) + ": " + poll.measurement);
        return;
    }

    nlohmann::ordered_json object{{"port", PortPath(command.selections.portName)}};
    if (!time.empty())
        object["time"] = time;
    object["address"] = present.address;
    object["baud"] = BaudOf(present);
    object["parity"] = ParityWord(present.parityIndex);
    // False for both NoSensor and PortUnusable; the "error" text, and "diagnosis" when present,
    // tell them apart.
    object["sensor"] = outcome == LookOutcome::Answered;
    if (outcome == LookOutcome::Answered) {
        object["profile"] = poll.profile;
        object["text"] = poll.measurement;
        // A profile 1 sensor that answered one request of three gives complete false, yet values
        // and registers hold what did arrive.
        object["complete"] = PollComplete(poll);
        object["values"] = MeasurementValues(poll.profile, poll.registers, poll.requestsAnswered);
        object["registers"] =
            MeasurementRegisters(poll.profile, poll.registers, poll.requestsAnswered);
    } else {
        object["error"] = failure;
        if (poll.pollFailure)
            object["diagnosis"] = DiagnosisJson(*poll.pollFailure, poll.diagnosis);
    }
    PrintJsonLine(object);
}

bool PollComplete(const TickResult& poll)
{
    // MeasurementComplete looks only at the profile and the count of answered requests, so
    // answered is checked first.
    return poll.answered && MeasurementComplete(poll.profile, poll.requestsAnswered);
}
