// The header names every column, and a file whose header differs is refused rather than
// extended: the record is replaced whole for every row, and a file that is not a record
// must never be written over.
#include "commission_record.h"

#include "csv_text.h"
#include "record_file.h"
#include "sensor_profiles.h"

#include <charconv>

namespace {

// Column for column the same order as Fields builds; Open compares a file's first row with this
// whole, so renaming or reordering a column makes every earlier record refused.
const CsvRow& Header()
{
    static const CsvRow header{"time",          "port",        "label",          "profile",
                               "arrival address", "arrival baud", "arrival parity", "new address",
                               "new baud",      "new parity",  "result",         "value 1",
                               "value 2",       "value 3",     "version"};
    return header;
}
// Indexes into Header(): 7 is "new address" and 10 is "result", and they no longer match if a
// column is added before them.
constexpr std::size_t NewAddressColumn = 7;
constexpr std::size_t ResultColumn = 10;

std::string Baud(const SensorSettings& s)
{
    return std::to_string(BaudRates.at(static_cast<std::size_t>(s.baudIndex)));
}

std::string Parity(const SensorSettings& s)
{
    return ParityNames.at(static_cast<std::size_t>(s.parityIndex));
}

CsvRow Fields(const SensorRow& row)
{
    // Profile 0 is written as an empty cell; replyTime has no column and is lost on reopening.
    return {row.time,
            row.port,
            row.label,
            row.profile == 0 ? "" : std::to_string(row.profile),
            std::to_string(row.arrival.address),
            Baud(row.arrival),
            Parity(row.arrival),
            std::to_string(row.target.address),
            Baud(row.target),
            Parity(row.target),
            row.result,
            row.values[0],
            row.values[1],
            row.values[2],
            row.version};
}

// True only when from_chars takes the whole text as an int: "12" gives 12, while "", "12a", " 12",
// "+12" or a number beyond int's range are refused.
bool WholeNumber(const std::string& text, int& value)
{
    const char* end = text.data() + text.size();
    const auto [stop, problem] = std::from_chars(text.data(), end, value);
    return problem == std::errc{} && stop == end;
}

}  // namespace

bool CommissionRecord::Open(const std::string& recordPath, std::string& error)
{
    // State from an earlier Open is dropped first, so a failed Open leaves no addresses of the
    // previous record behind.
    path = recordPath;
    givenOut.clear();
    std::string reason;
    switch (ReadWholeFile(path, text, reason)) {
    case FileRead::Missing:
        // A missing file is not an error: with text empty, the first Add or Rewrite writes the
        // header.
        text.clear();
        return true;
    case FileRead::Failed:
        error = "Cannot read the record " + path + ": " + reason + ".";
        return false;
    case FileRead::Read:
        break;
    }
    std::vector<CsvRow> rows;
    // A file that parses to no rows passes and is treated like a record with only rows to come.
    if (!ParseCsv(text, rows) || (!rows.empty() && rows.front() != Header())) {
        error = path + " is not a commissioning record: its first row is not the record's "
                       "header. Choose another file.";
        return false;
    }
    // Starts at 1 to pass over the header; messages number rows from 1, so rows[1] is reported as
    // row 2. Only rows whose result is VerifiedResult mark their new address as given out.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const CsvRow& row = rows[i];
        int address = 0;
        if (row.size() != Header().size() || !WholeNumber(row[NewAddressColumn], address)) {
            error = "Row " + std::to_string(i + 1) + " of the record " + path +
                " is not one this tool wrote. Choose another file.";
            return false;
        }
        if (row[ResultColumn] == VerifiedResult)
            givenOut.insert(address);
    }
    return true;
}

bool CommissionRecord::Add(const SensorRow& row, std::string& error)
{
    // The new contents are built in a copy; text and givenOut change only after the write
    // succeeds, so a failed Add leaves the object as it was.
    std::string next = text;
    if (next.empty())
        next = CsvLine(Header());
    else if (next.back() != '\n')
        next += "\r\n";
    next += CsvLine(Fields(row));
    if (!Replace(std::move(next), error))
        return false;
    if (row.Verified())
        givenOut.insert(row.target.address);
    return true;
}

bool CommissionRecord::Rewrite(std::string& error)
{
    // A record that has no text yet is written as the header alone.
    return Replace(text.empty() ? CsvLine(Header()) : text, error);
}

bool CommissionRecord::Replace(std::string next, std::string& error)
{
    std::string reason;
    if (!ReplaceFileDurably(path, next, reason)) {
        error = "Cannot write the record " + path + ": " + reason + ".";
        return false;
    }
    // text follows the file only once the write succeeded, so the next Add builds on what is on
    // the disk.
    text = std::move(next);
    return true;
}
