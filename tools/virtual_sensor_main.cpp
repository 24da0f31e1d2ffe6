// The virtual sensor as a program beside the tool's window: it prints the device to type
// into "Serial Port", then every request it hears, and power-cycles on Enter or SIGHUP;
// SIGUSR1 puts another sensor from stock in its place, as when commissioning a line.
#include <poll.h>
#include <signal.h>
#include <strings.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "virtual_sensor.h"

namespace {

constexpr const char* usage =
    "Usage: virtual-sensor [--profile 1|2] [--address N] [--baud N] [--parity P]\n"
    "                      [--values a,b,c]\n"
    "                      [--fault NAME] [--device PATH] [--reply-delay MS] [--wire-paced]\n"
    "                      [--echo]\n"
    "Plays a Modbus RTU sensor on a new pseudo-terminal (or on --device) and prints the\n"
    "device path first, then one line per request heard. Enter (on a terminal) or SIGHUP\n"
    "power-cycles it, which applies the settings written to it; SIGUSR1 replaces it with\n"
    "a new one at the settings it started with; Ctrl-C or SIGTERM ends it.\n"
    "  --profile  register map: 1 (floats at 100..105) or 2 (hundredths at 0..3); 1\n"
    "  --address  slave address 1..247; 247\n"
    "  --baud     1200, 2400, 4800, 9600, 19200 or 38400; 9600\n"
    "  --parity   none, even or odd (a pseudo-terminal carries none: there it sets only\n"
    "             the character time of --wire-paced and what is written back); even\n"
    "  --values   the three measurements; 21.5,1,-2\n"
    "  --fault    none, silent, first-only, bad-crc, exception, leading-garbage,\n"
    "             other-slave-first, endless-stream, readback-differs,\n"
    "             one-register-short, answers-once; none\n"
    "  --device   a serial device to serve, such as /dev/ttyUSB1, at the sensor's speed\n"
    "             and parity (8 data bits, 1 stop bit); a new pseudo-terminal\n"
    "  --reply-delay  milliseconds to wait before each reply, 0 to 10000; 0\n"
    "  --wire-paced   take each byte's time on the line as a wire does: hear a request\n"
    "                 its bytes' time after it arrives (the reply delay counts from\n"
    "                 there) and send the reply one byte per character time\n"
    "  --echo     hand every request back first, as a two-wire RS-485 transceiver that\n"
    "             hears itself (with --wire-paced: each byte as it goes out)\n";

constexpr const char* parityNames[] = {"None", "Even", "Odd"};

// Parses a whole decimal text within [low, high]: errno is reset because strtol sets it only on
// overflow, end != text rejects an empty text, and *end == '\0' rejects trailing characters, so
// "9600" passes while "9600x" and "" fail.
bool ParseNumber(const char* text, long low, long high, long& value)
{
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' && value >= low && value <= high;
}

// Matches case-insensitively against parityNames, so the index written is the one
// SensorOptions::parity expects: "even" and "EVEN" both give 1.
bool ParseParity(const std::string& text, uint8_t& parity)
{
    for (uint8_t index = 0; index < 3; ++index) {
        if (strcasecmp(text.c_str(), parityNames[index]) == 0) {
            parity = index;
            return true;
        }
    }
    return false;
}

// Needs exactly three numbers: each but the last must be followed by a comma, the last by the end
// of the text. "21.5,1,-2" passes; "1,2" fails at the second number, which is followed by '\0'
// where a comma is expected.
bool ParseValues(const char* text, std::array<double, 3>& values)
{
    const char* p = text;
    for (size_t i = 0; i < values.size(); ++i) {
        char* end = nullptr;
        values[i] = std::strtod(p, &end);
        if (end == p)
            return false;
        const char expected = i + 1 < values.size() ? ',' : '\0';
        if (*end != expected)
            return false;
        p = end + 1;
    }
    return true;
}

bool ParseOptions(int argc, char** argv, SensorOptions& options)
{
    // The two flags stand alone; every other option takes the next argument as its value, so an
    // unknown option or a value that does not parse reaches the final else and rejects the whole
    // command line.
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--wire-paced") {
            options.wirePaced = true;
            continue;
        }
        if (option == "--echo") {
            options.echo = true;
            continue;
        }
        if (i + 1 >= argc)
            return false;
        const char* value = argv[++i];
        long number;
        if (option == "--profile" && ParseNumber(value, 1, 2, number)) {
            options.profile = static_cast<int>(number);
        } else if (option == "--address" && ParseNumber(value, 1, 247, number)) {
            options.address = static_cast<uint8_t>(number);
        } else if (option == "--baud" && ParseNumber(value, 1, 38400, number)) {
            options.baud = static_cast<unsigned>(number);
        } else if (option == "--parity" && ParseParity(value, options.parity)) {
        } else if (option == "--values" && ParseValues(value, options.values)) {
        } else if (option == "--fault" && ParseFault(value, options.fault)) {
        } else if (option == "--reply-delay" && ParseNumber(value, 0, 10000, number)) {
            options.replyDelayMs = static_cast<unsigned>(number);
        } else if (option == "--device" && *value != '\0') {
            options.device = value;
        } else {
            return false;
        }
    }
    return true;
}

// Flushed at once, so a program reading the pipe sees each request as it is heard and not when the
// buffer fills.
void PrintLine(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

std::string Settings(const VirtualSensor& sensor)
{
    return "address " + std::to_string(sensor.Address()) + ", " + std::to_string(sensor.Baud()) +
        " baud, parity " + parityNames[sensor.Parity()];
}

// True when a whole line was typed; clears watchStdin at end of input.
bool EnterPressed(bool& watchStdin)
{
    // One read may bring several typed lines or part of one; only a newline anywhere in it counts
    // as Enter.
    char buffer[256];
    const ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
    // End of input, or a failed read (a background job with SIGTTIN ignored), stops the watch;
    // otherwise poll would keep reporting stdin as readable.
    if (count <= 0) {
        watchStdin = false;
        return false;
    }
    return std::memchr(buffer, '\n', static_cast<size_t>(count)) != nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    // --help is looked for before parsing, so it wins wherever it stands, even after an option
    // that would be rejected.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(usage, stdout);
            return 0;
        }
    }
    SensorOptions options;
    if (!ParseOptions(argc, argv, options)) {
        std::fputs(usage, stderr);
        // Exit status 2 marks a bad command line; 1 marks a sensor or signal set-up that failed.
        return 2;
    }
    options.onRequest = [](const SensorRequest& request) { PrintLine(FormatRequest(request)); };

    // Blocked before the sensor's thread exists, so it inherits the mask and every signal
    // arrives here through the signal descriptor.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    sigaddset(&signals, SIGUSR1);
    if (pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0)
        return 1;
    const int signalFd = signalfd(-1, &signals, SFD_CLOEXEC);
    if (signalFd == -1)
        return 1;

    VirtualSensor sensor(options);
    if (!sensor.Start()) {
        if (options.device.empty()) {
            std::fputs("virtual-sensor: cannot start (unsupported setting or no pseudo-terminal)\n",
                       stderr);
        } else {
            std::fprintf(stderr,
                         "virtual-sensor: cannot serve %s (missing, busy, not a serial device, "
                         "or an unsupported setting)\n",
                         options.device.c_str());
        }
        return 1;
    }
    // The device path is the first line on stdout, so whatever starts this program can read it
    // before any request line.
    PrintLine(sensor.DevicePath());
    // Only the terminal's foreground job may read it; in the background a read would stop
    // the whole sensor (SIGTTIN), so there it fails instead and Enter is no longer watched.
    signal(SIGTTIN, SIG_IGN);
    bool watchStdin = isatty(STDIN_FILENO) == 1 && tcgetpgrp(STDIN_FILENO) == getpgrp();
    std::fprintf(stderr, "virtual-sensor: profile %d, %s%s\n", options.profile,
                 Settings(sensor).c_str(),
                 watchStdin ? "; press Enter to power-cycle, Ctrl-C to end" : "");

    for (;;) {
        pollfd fds[2] = {{signalFd, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        // Without the stdin watch only the signal descriptor is polled; the time-out of -1 waits
        // until something arrives.
        if (poll(fds, watchStdin ? 2 : 1, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        bool restart = false;
        // Each round takes one pending signal; a short read ends the program.
        if (fds[0].revents & POLLIN) {
            signalfd_siginfo info;
            if (read(signalFd, &info, sizeof info) != sizeof info)
                break;
            // SIGUSR1 skips this round's stdin check; a typed line still waiting is reported again
            // by the next poll.
            if (info.ssi_signo == SIGUSR1) {
                sensor.Replace();
                PrintLine("replaced: now " + Settings(sensor));
                continue;
            }
            // Only SIGINT and SIGTERM remain among the blocked signals, and both end the loop.
            if (info.ssi_signo != SIGHUP)
                break;
            restart = true;
        }
        // revents also reports hang-up and errors, and EnterPressed then fails its read and clears
        // watchStdin.
        if (watchStdin && fds[1].revents != 0 && EnterPressed(watchStdin))
            restart = true;
        // A SIGHUP and an Enter in the same round give a single power cycle.
        if (restart) {
            const bool applied = sensor.Restart();
            // The settings are printed even when the device refused them, showing what the sensor
            // works with after the attempt.
            PrintLine("power cycled: now " + Settings(sensor));
            if (!applied)
                std::fputs("virtual-sensor: the device refused these settings\n", stderr);
        }
    }
    // Stop ends the sensor's thread before the descriptor is closed and main returns.
    sensor.Stop();
    close(signalFd);
    return 0;
}
