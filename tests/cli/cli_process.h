// The built tarnwell-cli as a subprocess, the way a script meets it: its arguments, its
// standard output and error, and how it ended.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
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
    // With typing, standard input is a pipe the test writes to (Type) instead of /dev/null.
    explicit CliProcess(const std::vector<std::string>& arguments, int errTo = -1,
                        const std::vector<std::string>& launcher = {}, bool typing = false);
    ~CliProcess();  // kills it if it still runs
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    bool Started() const { return pid > 0; }
    void Signal(int signal) const;
    // Collects its output until it ends; kills it when limit passes first. The run holds all
    // output, also what AwaitOut has seen.
    CliRun Finish(std::chrono::milliseconds limit);

    // Collects output until standard output holds text after where the last AwaitOut found
    // its text; false when limit passes or the program ends first.
    bool AwaitOut(const std::string& text, std::chrono::milliseconds limit);
    // Writes to its standard input (typing must be on); closed by EndTyping.
    void Type(const std::string& text) const;
    void EndTyping();

private:
    // Reads what is there until done says so, both pipes end, or deadline passes; false
    // unless done said so.
    bool Collect(std::chrono::steady_clock::time_point deadline, const std::function<bool()>& done);

    pid_t pid = -1;
    int outPipe = -1;
    int errPipe = -1;
    int inPipe = -1;
    std::string out;
    std::string err;
    bool ended[2]{};  // standard output and error at their end
    int open = 2;     // pipes not yet at their end
    std::size_t awaitedUpTo = 0;
};

// Runs the program to its end.
CliRun RunCli(const std::vector<std::string>& arguments,
              std::chrono::milliseconds limit = std::chrono::seconds(30));

// Runs the program to its end with the machine's /sys replaced by the directory sysRoot, as
// far as the program can see: in mount and user namespaces of its own, so the test needs no
// privileges. Exit status 125 where the system allows no such namespaces.
CliRun RunCliWithSysfs(const std::string& sysRoot, const std::vector<std::string>& arguments);
