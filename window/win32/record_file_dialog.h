// The system's Save dialog for a record file, as both the Commission dialog and the main
// window's record of readings open it: an existing record is continued, so choosing one asks
// nothing.
#pragma once

#include <windows.h>

#include <string>

// Opened at path (UTF-8) over owner with caption, listing "filesText (*.csv)" and
// "allFilesText (*.*)"; the choice in UTF-8, empty when cancelled.
std::string ChooseRecordFileIn(HWND owner, const std::string& path, const char* caption,
                               const char* filesText, const char* allFilesText);
