// CSV as spreadsheets read it (RFC 4180): a field with a comma, a double quote or a line
// break goes between double quotes, its quotes doubled; rows end in CR LF. Labels are typed
// by hand and may hold any of these, so the record quotes and parses them whole.
#pragma once

#include <string>
#include <vector>

using CsvRow = std::vector<std::string>;

// One row with its CR LF.
std::string CsvLine(const CsvRow& fields);

// Every row of a text, the bytes of each field as they were written (UTF-8 stays as it is).
// False on a quote left open at the end.
bool ParseCsv(const std::string& text, std::vector<CsvRow>& rows);
