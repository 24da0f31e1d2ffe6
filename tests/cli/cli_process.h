// The built tarnwell-cli as a subprocess, the way a script meets it: its arguments, its
// standard output and error, and how it ended.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

struct CliRun {
    int exitCode = -1;  // -1 when it ended by a signal
    int signal = 0;     // the signal that ended it, 0 when it exited
    std::string out;
    std::string err;
    std::vector<std::string> OutLines() const;
    std::vector<std::string> ErrLines() const;
};

class CliProcess {
public:
    // Starts the program with standard input on /dev/null and LC_ALL=C, so the decimal
    // separator does not depend on the machine's locale. Standard error goes to errTo when
    // one is given (a terminal, say), and is collected otherwise. A launcher, when given, is
    // run instead with its arguments, then the program's path and the program's arguments.
    explicit CliProcess(const std::vector<std::string>& arguments, int errTo = -1,
                        const std::vector<std::string>& launcher = {});
    ~CliProcess();  // kills it if it still runs
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    bool Started() const { return pid > 0; }
    void Signal(int signal) const;
    // Collects its output until it ends; kills it when limit passes first.
    CliRun Finish(std::chrono::milliseconds limit);

private:
    pid_t pid = -1;
    int outPipe = -1;
    int errPipe = -1;
};

// Runs the program to its end.
CliRun RunCli(const std::vector<std::string>& arguments,
              std::chrono::milliseconds limit = std::chrono::seconds(30));

// Runs the program to its end with the machine's /sys replaced by the directory sysRoot, as
// far as the program can see: in mount and user namespaces of its own, so the test needs no
// privileges. Exit status 125 where the system allows no such namespaces.
CliRun RunCliWithSysfs(const std::string& sysRoot, const std::vector<std::string>& arguments);
