// A record is known by its header: a file whose first row is another is refused whatever it
// holds, as it may be anything the technician keeps. Rows after the header are not checked:
// only whole rows are ever appended, and a spreadsheet that saved the record again keeps
// the header as it was.
#include "reading_record.h"

#include "local_time_stamp.h"
#include "port_path.h"
#include "reading_values.h"
#include "record_file.h"
#include "sensor_profiles.h"

#include <type_traits>

namespace {

// Empty for an index outside the list: a poll with no baud rate or parity chosen could not
// use the port, and still has its row.
template <class List> std::string Entry(const List& list, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= list.size())
        return "";
    std::string text;
    if constexpr (std::is_same_v<typename List::value_type, const char*>)
        text = list[static_cast<std::size_t>(index)];
    else
        text = std::to_string(list[static_cast<std::size_t>(index)]);
    return text;
}

std::string Kind(const Reading& reading)
{
    if (reading.answered)
        return "";
    return reading.failure ? LineFaultName(reading.failure->fault) : PortUnusableKind;
}

}  // namespace

Reading ReadingOfPoll(const TickResult& poll, const LineSelections& taken,
                      std::chrono::system_clock::time_point at)
{
    Reading reading;
    reading.time = at;
    reading.port = PortPath(taken.portName);
    reading.address = taken.present.address;
    reading.baudIndex = taken.present.baudIndex;
    reading.parityIndex = taken.present.parityIndex;
    reading.answered = poll.answered;
    reading.profile = poll.profile;
    reading.registers = poll.registers;
    reading.requestsAnswered = poll.requestsAnswered;
    reading.failure = poll.pollFailure;
    return reading;
}

const CsvRow& ReadingHeader()
{
    static const CsvRow header{"time",    "port",    "address", "baud",    "parity",
                               "profile", "value 1", "value 2", "value 3", "diagnosis"};
    return header;
}

CsvRow ReadingFields(const Reading& reading)
{
    const std::array<std::string, 3> values = reading.answered
        ? ReadingValues(reading.profile, reading.registers, reading.requestsAnswered)
        : std::array<std::string, 3>{};
    return {LocalTimeStamp(reading.time, StampDigits::Milliseconds),
            reading.port,
            std::to_string(reading.address),
            Entry(BaudRates, reading.baudIndex),
            Entry(ParityNames, reading.parityIndex),
            reading.answered ? std::to_string(reading.profile) : "",
            values[0],
            values[1],
            values[2],
            Kind(reading)};
}

bool ReadingRecord::Start(const std::string& recordPath, std::string& error)
{
    Stop();
    path = recordPath;
    std::string text;
    std::string reason;
    switch (ReadWholeFile(path, text, reason)) {
    case FileRead::Failed:
        error = "Cannot read the record " + path + ": " + reason + ".";
        return false;
    case FileRead::Missing:
    case FileRead::Read:
        break;
    }
    const std::string header = CsvLine(ReadingHeader());
    if (!text.empty() && text.compare(0, header.size(), header) != 0) {
        error = path + " is not a record of readings: its first row is not the record's "
                       "header. Choose another file.";
        return false;
    }
    // Up to the end of the last whole row; a new record starts empty.
    const std::size_t keep = text.empty() ? 0 : text.rfind('\n') + 1;
    if (!file.Open(path, keep, reason) || (keep == 0 && !file.Append(header, reason)))
        return Failed(reason, error);
    recording = true;
    return true;
}

bool ReadingRecord::Add(const Reading& reading, std::string& error)
{
    std::string reason;
    if (!file.Append(CsvLine(ReadingFields(reading)), reason))
        return Failed(reason, error);
    return true;
}

void ReadingRecord::Stop()
{
    file.Close();
    recording = false;
}

bool ReadingRecord::Failed(const std::string& reason, std::string& error)
{
    Stop();
    error = "Cannot write the record " + path + ": " + reason + ". Recording has stopped.";
    return false;
}
