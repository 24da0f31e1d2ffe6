// A file that only grows at its end, each piece on the disk before the call returns: the
// record of readings gains a row a second for hours, and rewriting it whole for every row,
// as the commissioning record does, would cost more the longer it runs. A piece that cannot
// be written whole is taken back, so a full disk leaves no torn row behind. Paths are UTF-8.
#pragma once

#include <cstdint>
#include <string>

class AppendFile {
public:
    AppendFile() = default;
    ~AppendFile() { Close(); }
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    // Opens path for writing at its end, creating it when it is missing, and cuts it to its
    // first keep bytes: the whole rows of a record whose last row a crash tore. False with
    // the system's reason.
    bool Open(const std::string& path, std::uint64_t keep, std::string& error);
    // Writes text at the end and flushes it to the disk (fsync, FlushFileBuffers). False with
    // the system's reason, the file cut back to where it was.
    bool Append(const std::string& text, std::string& error);
    void Close();

private:
    // A file descriptor or a HANDLE; -1, which neither system hands out, for none.
    std::intptr_t handle = -1;
    std::uint64_t size = 0;
};
