// Standard output is a stream, not a record: there is nothing to continue or refuse there,
// and it is flushed by the line.
#include "reading_csv.h"

#include "output_lines.h"
#include "terminal_output.h"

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
