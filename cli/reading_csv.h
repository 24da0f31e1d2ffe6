// Where read's --csv sends each poll's row: the record of readings on the disk, or standard
// output, which then carries nothing else.
#pragma once

#include "reading_record.h"
#include "sensor_look.h"

#include <chrono>
#include <string>

// The poll just made, as the record keeps it.
Reading ReadingOf(const CommandCycle& command, std::chrono::system_clock::time_point at);

class ReadingCsv {
public:
    // "-" for standard output, which takes the header at once. False with the words when the
    // record cannot be started.
    bool Start(const std::string& path, std::string& error);
    bool ToStandardOutput() const { return standardOutput; }
    // The poll's row. A record that can no longer be written says so on standard error and
    // stops; the polls go on.
    void Add(const Reading& reading);

private:
    bool standardOutput = false;
    ReadingRecord record;
};
