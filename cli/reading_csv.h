// Where read's --csv sends each poll's row: the record of readings on the disk, or standard
// output, which then carries nothing else.
#pragma once

#include "reading_record.h"

#include <string>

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
