// Pipes for the child's output, read on threads of their own so that neither pipe can fill
// and stall the program while the other is waited on.
#include "cli_process.h"

#include "utf8_text.h"

#include <windows.h>

#include <thread>

namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t begin = 0;
    for (size_t end; (end = text.find('\n', begin)) != std::string::npos; begin = end + 1) {
        std::string line = text.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

// The program lies at cli\tarnwell-cli.exe in the build folder, two folders above the
// test's own tests\windows.
std::string ProgramPath()
{
    char own[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, own, MAX_PATH);
    std::string path(own, length);
    for (int up = 0; up < 3; ++up)
        path.erase(path.find_last_of('\\'));
    return path + "\\cli\\tarnwell-cli.exe";
}

// Quoted as the C runtime splits a command line: none of the tests' arguments holds a quote.
std::string CommandLine(const std::vector<std::string>& arguments)
{
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) of "\"" + a string.
    std::string line = "\"";
    line += ProgramPath();
    line += '"';
    for (const std::string& argument : arguments) {
        line += " \"";
        line += argument;
        line += '"';
    }
    return line;
}

void ReadAll(HANDLE pipe, std::string& into)
{
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0)
        into.append(buffer, got);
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

CliProcess::CliProcess(const std::vector<std::string>& arguments, const std::string& typed)
{
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE outWrite = nullptr, errWrite = nullptr;
    if (!CreatePipe(&outRead, &outWrite, &inherited, 0) ||
        !CreatePipe(&errRead, &errWrite, &inherited, 0))
        return;
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    HANDLE input = nullptr;
    if (typed.empty()) {
        input = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                            OPEN_EXISTING, 0, nullptr);
    } else {
        // A few lines fit the pipe's buffer, so they are written before the program starts.
        HANDLE inputWrite = nullptr;
        if (!CreatePipe(&input, &inputWrite, &inherited, 0))
            return;
        DWORD written = 0;
        WriteFile(inputWrite, typed.data(), static_cast<DWORD>(typed.size()), &written, nullptr);
        CloseHandle(inputWrite);
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION info{};
    // The arguments are UTF-8, as the program takes them from its UTF-16 command line.
    std::wstring line = WideFromUtf8(CommandLine(arguments));
    started = std::chrono::steady_clock::now();
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0,
                       nullptr, nullptr, &startup, &info)) {
        process = info.hProcess;
        CloseHandle(info.hThread);
    }
    // The child holds its own copies; ours would keep the pipes from ever ending.
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    CloseHandle(input);
}

CliProcess::~CliProcess()
{
    if (process != nullptr) {
        TerminateProcess(process, 1);
        CloseHandle(process);
    }
    if (outRead != nullptr)
        CloseHandle(outRead);
    if (errRead != nullptr)
        CloseHandle(errRead);
}

CliRun CliProcess::Finish(std::chrono::milliseconds limit)
{
    CliRun run;
    if (process == nullptr)
        return run;
    std::thread outReader(ReadAll, outRead, std::ref(run.out));
    std::thread errReader(ReadAll, errRead, std::ref(run.err));
    const auto waited = std::chrono::steady_clock::now() - started;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - waited);
    run.ended = WaitForSingleObject(process, static_cast<DWORD>(std::max<long long>(left.count(), 0))) ==
        WAIT_OBJECT_0;
    run.took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    if (!run.ended)
        TerminateProcess(process, 1);
    WaitForSingleObject(process, INFINITE);
    GetExitCodeProcess(process, &run.exitCode);
    outReader.join();
    errReader.join();
    return run;
}

CliRun RunCli(const std::vector<std::string>& arguments, std::chrono::milliseconds limit)
{
    CliProcess program(arguments);
    return program.Finish(limit);
}
