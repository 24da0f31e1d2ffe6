// posix_spawn rather than fork: the tests run the virtual sensor on a thread of its own,
// and a forked copy of a threaded process may only call async-signal-safe functions.
#include "cli_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

namespace {

// Splits text at each newline, so "a\nb\n" and "a\nb" both give {"a", "b"}, and empty text gives
// no lines.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace

std::vector<std::string> CliRun::OutLines() const
{
    return Lines(out);
}

std::vector<std::string> CliRun::ErrLines() const
{
    return Lines(err);
}

CliProcess::CliProcess(const std::vector<std::string>& arguments, int errTo,
                       const std::vector<std::string>& launcher, bool typing)
{
    int outFds[2];
    int errFds[2];
    int inFds[2]{-1, -1};
    // Any failure before the spawn returns with pid still -1, so Started reports false.
    if (pipe2(outFds, O_CLOEXEC) != 0)
        return;
    if (pipe2(errFds, O_CLOEXEC) != 0 || (typing && pipe2(inFds, O_CLOEXEC) != 0)) {
        for (int fd : {outFds[0], outFds[1], errFds[0], errFds[1]})
            close(fd);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (typing)
        posix_spawn_file_actions_adddup2(&actions, inFds[0], 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outFds[1], 1);
    // When errTo is given, the child gets no write end of the error pipe, and the parent closes
    // its own below. The error pipe therefore reads end of file at once, and Collect counts it as
    // ended.
    posix_spawn_file_actions_adddup2(&actions, errTo != -1 ? errTo : errFds[1], 2);

    // The launcher's words come first, then the program's path, then its arguments. posix_spawn
    // does not search PATH, so args[0] must be a path.
    std::vector<std::string> argv = launcher;
    argv.push_back(TARNWELL_CLI);
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> args;
    for (std::string& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    std::string locale = "LC_ALL=C";
    std::string path = "PATH=/usr/bin:/bin";
    // args and env point into argv, locale and path, which must stay alive until posix_spawn
    // returns. The child sees only these two variables.
    char* env[]{locale.data(), path.data(), nullptr};

    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write ends. Otherwise the pipes never reach end of file after the
    // child exits, and Collect waits until its deadline.
    close(outFds[1]);
    close(errFds[1]);
    outPipe = outFds[0];
    errPipe = errFds[0];
    if (typing) {
        close(inFds[0]);
        inPipe = inFds[1];
    }
}

CliProcess::~CliProcess()
{
    // Finish sets pid to -1 after reaping, so a finished process is never killed here.
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (outPipe != -1)
        close(outPipe);
    if (errPipe != -1)
        close(errPipe);
    if (inPipe != -1)
        close(inPipe);
}

void CliProcess::Signal(int signal) const
{
    if (pid > 0)
        kill(pid, signal);
}

bool CliProcess::Collect(std::chrono::steady_clock::time_point deadline,
                         const std::function<bool()>& done)
{
    // poll ignores an entry whose descriptor is -1. ended persists between calls, so a pipe that
    // ended during AwaitOut is skipped by a later Finish.
    pollfd fds[2]{{ended[0] ? -1 : outPipe, POLLIN, 0}, {ended[1] ? -1 : errPipe, POLLIN, 0}};
    std::string* sinks[2]{&out, &err};
    while (open > 0) {
        if (done && done())
            return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The time left is rounded down to milliseconds: with 0.4 ms left it becomes 0, and the
        // call returns false without polling. A poll timeout or error also returns false.
        if (left.count() <= 0 || poll(fds, 2, static_cast<int>(left.count())) <= 0)
            return false;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd == -1 || fds[i].revents == 0)
                continue;
            char chunk[4096];
            // End of file (0), including after a hangup, and a read error (-1) both mark the pipe
            // as ended.
            const ssize_t n = read(fds[i].fd, chunk, sizeof chunk);
            if (n > 0) {
                sinks[i]->append(chunk, static_cast<size_t>(n));
            } else {
                fds[i].fd = -1;
                ended[i] = true;
                --open;
            }
        }
    }
    // done is checked once more, because the last chunk read before both pipes ended may hold the
    // awaited text.
    return done && done();
}

bool CliProcess::AwaitOut(const std::string& text, std::chrono::milliseconds limit)
{
    std::size_t at = std::string::npos;
    // The search starts after the previous match. With out "X..X", a first AwaitOut("X") ends at
    // 1, and a second one finds the X at 3.
    const bool found = Collect(std::chrono::steady_clock::now() + limit, [&] {
        at = out.find(text, awaitedUpTo);
        return at != std::string::npos;
    });
    if (found)
        awaitedUpTo = at + text.size();
    return found;
}

void CliProcess::Type(const std::string& text) const
{
    // The write's result is discarded either way.
    if (inPipe != -1 && write(inPipe, text.data(), text.size()) < 0)
        return;
}

void CliProcess::EndTyping()
{
    if (inPipe != -1)
        close(inPipe);
    // Closing the write end gives the child's standard input end of file.
    inPipe = -1;
}

CliRun CliProcess::Finish(std::chrono::milliseconds limit)
{
    CliRun run;
    // With no done function, Collect runs until both pipes end or the limit passes.
    Collect(std::chrono::steady_clock::now() + limit, {});
    // A pipe still open after the limit means the program has not ended. SIGKILL makes sure the
    // waitpid below returns.
    if (open > 0)
        kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    run.out = out;
    run.err = err;
    // After a signal, exitCode keeps its -1.
    if (WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        run.signal = WTERMSIG(status);
    return run;
}

CliRun RunCli(const std::vector<std::string>& arguments, std::chrono::milliseconds limit)
{
    CliProcess process(arguments);
    // A start that failed gives the default run, with exitCode -1.
    return process.Started() ? process.Finish(limit) : CliRun{};
}

CliRun RunCliWithSysfs(const std::string& sysRoot, const std::vector<std::string>& arguments)
{
    // The shell, inside the namespaces, puts the tree over /sys and becomes the program.
    const std::string script = "mount --bind \"$0\" /sys || exit 125; exec \"$@\"";
    // Inside sh -c, $0 is sysRoot, and "$@" is the program's path and its arguments. A failed
    // mount exits 125.
    const std::vector<std::string> launcher{"/usr/bin/unshare",
                                            "--user",
                                            "--map-root-user",
                                            "--mount",
                                            "/bin/sh",
                                            "-c",
                                            script,
                                            sysRoot};
    CliProcess process(arguments, -1, launcher);
    CliRun run;
    // 125 is preset, so a launcher that never starts is also reported as having no namespaces.
    run.exitCode = 125;
    if (!process.Started())
        return run;
    run = process.Finish(std::chrono::seconds(30));
    // unshare itself exits 1 when it cannot have the namespaces.
    if (run.exitCode == 1 && run.out.empty() && run.err.starts_with("unshare"))
        run.exitCode = 125;
    return run;
}
