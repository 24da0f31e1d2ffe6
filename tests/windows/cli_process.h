// tarnwell-cli.exe as a subprocess of a Windows test, the way a script meets it: its
// arguments, its standard output and error, and its exit code.
#pragma once

#include <chrono>
#include <string>
#include <vector>

struct CliRun {
    bool ended = false;  // false when it outlived the limit and was killed
    unsigned long exitCode = 0;
    std::string out;
    std::string err;
    std::chrono::milliseconds took{};
    std::vector<std::string> OutLines() const;
    std::vector<std::string> ErrLines() const;
};

class CliProcess {
public:
    // Starts build-windows/cli/tarnwell-cli.exe, found beside the test program's folder, with
    // standard input on NUL, or on a pipe that holds typed and then ends.
    explicit CliProcess(const std::vector<std::string>& arguments, const std::string& typed = {});
    ~CliProcess();
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    // Collects its output until it ends; kills it when limit passes first.
    CliRun Finish(std::chrono::milliseconds limit);

private:
    void* process = nullptr;
    void* outRead = nullptr;
    void* errRead = nullptr;
    std::chrono::steady_clock::time_point started;
};

CliRun RunCli(const std::vector<std::string>& arguments,
              std::chrono::milliseconds limit = std::chrono::seconds(30));
