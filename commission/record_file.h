// The record's file on the disk: read once when a run starts, and replaced whole for every
// row, the new contents flushed to the disk before they take the old ones' place. A crash,
// a pulled cable or a full disk at any moment leaves either the old record or the new one,
// never a torn row; and a file that cannot be written fails at the row, before the run goes
// on to the next sensor. Paths are UTF-8.
#pragma once

#include <string>

enum class FileRead { Read, Missing, Failed };

// The file's bytes; Missing when there is no such file; Failed with the system's reason.
FileRead ReadWholeFile(const std::string& path, std::string& text, std::string& error);

// Writes text to a new file beside path, flushes it to the disk (fsync, FlushFileBuffers),
// and renames it over path; on POSIX the folder is flushed too, so the rename itself
// survives a power cut. False with the system's reason, leaving path as it was.
bool ReplaceFileDurably(const std::string& path, const std::string& text, std::string& error);
