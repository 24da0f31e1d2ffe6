// The record of readings: every poll a row of a CSV file, on the disk as it comes, so a
// pulled plug, a killed program or a full disk costs at most the row under way. The command
// line and both windows keep it through this one class, with the same columns and words.
#pragma once

#include "append_file.h"
#include "csv_text.h"
#include "line_diagnosis.h"
#include "measurement_text.h"
#include "tick_cycle.h"

#include <chrono>
#include <optional>
#include <string>

// One poll as the record keeps it.
struct Reading {
    std::chrono::system_clock::time_point time;
    std::string port;  // the device's path
    int address = 0;
    int baudIndex = 0;
    int parityIndex = 0;
    bool answered = false;
    int profile = 0;  // of an answered poll
    MeasurementSlots registers{};
    int requestsAnswered = 0;
    // What the exchange of a poll without a sensor saw; none when the port was unusable.
    std::optional<LineDiagnosis> failure;
};

// The kind of a poll that could not use the port at all, beside the line's own kinds.
inline constexpr const char* PortUnusableKind = "port-unusable";

// A poll made at `at` with the selections it took, as the record keeps it: the window's
// ticks and read --csv record alike.
Reading ReadingOfPoll(const TickResult& poll, const LineSelections& taken,
                      std::chrono::system_clock::time_point at);

const CsvRow& ReadingHeader();
// Local time with the offset and milliseconds, the line's settings, the profile and the
// three values of an answered poll, or the diagnosis's kind of one without a sensor.
CsvRow ReadingFields(const Reading& reading);

class ReadingRecord {
public:
    // Continues the record at path, or begins it with its header, on the disk before it
    // returns, so a file that cannot be written is known at once. A row a crash tore off at
    // the end is cut away. False with the words to show; a file that is not a record of
    // readings is left untouched.
    bool Start(const std::string& path, std::string& error);
    // The reading's row, on the disk when it returns. False with the words to show, and the
    // record has stopped, the file ending with the row before.
    bool Add(const Reading& reading, std::string& error);
    void Stop();

    bool Recording() const { return recording; }
    const std::string& Path() const { return path; }

private:
    bool Failed(const std::string& reason, std::string& error);

    AppendFile file;
    std::string path;
    bool recording = false;
};
