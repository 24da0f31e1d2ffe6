// Standard output is a stream, not a record: there is nothing to continue or refuse there,
// and it is flushed by the line.
#include "reading_csv.h"

#include "output_lines.h"
#include "terminal_output.h"
#include "port_path.h"

Reading ReadingOf(const CommandCycle& command, std::chrono::system_clock::time_point at)
{
    const TickResult& poll = command.lastPoll;
    const SensorSettings& present = command.selections.present;
    Reading reading;
    reading.time = at;
    reading.port = PortPath(command.selections.portName);
    reading.address = present.address;
    reading.baudIndex = present.baudIndex;
    reading.parityIndex = present.parityIndex;
    reading.answered = poll.answered;
    reading.profile = poll.profile;
    reading.registers = poll.registers;
    reading.requestsAnswered = poll.requestsAnswered;
    reading.failure = poll.pollFailure;
    return reading;
}

bool ReadingCsv::Start(const std::string& path, std::string& error)
{
    standardOutput = path == "-";
    if (!standardOutput)
        return record.Start(path, error);
    WriteText(stdout, CsvLine(ReadingHeader()));
    return true;
}

void ReadingCsv::Add(const Reading& reading)
{
    if (standardOutput) {
        WriteText(stdout, CsvLine(ReadingFields(reading)));
        return;
    }
    std::string error;
    if (record.Recording() && !record.Add(reading, error))
        PrintErrorLine(error);
}
