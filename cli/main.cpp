// tarnwell-cli: the window's read, parameter change and port list for terminals and
// scripts, on the same cycle as the window so every operation puts the window's frames on
// the line.
#include "exit_status.h"
#include "find_command.h"
#include "line_choice.h"
#include "output_lines.h"
#include "ports_command.h"
#include "read_command.h"
#include "sensor_profiles.h"
#include "set_command.h"
#include "signal_interrupt.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <clocale>
#include <map>

namespace {

const std::map<std::string, int> ParityIndexes{{"none", 0}, {"n", 0},   {"even", 1},
                                               {"e", 1},    {"odd", 2}, {"o", 2}};

// The options of one group of settings, as text until parsed into list indexes.
struct LineOptions {
    unsigned baud = 9600;
    std::string parity = "even";
    int address = 247;
    CLI::Option* baudOption = nullptr;
    CLI::Option* parityOption = nullptr;
    CLI::Option* addressOption = nullptr;

    // Help texts name whose settings these are, and what stands for one not given: the
    // window's start value, shown as the default, or the fallback's words.
    void Add(CLI::App& command, const std::string& prefix, const std::string& whose,
             const std::string& fallback)
    {
        baudOption =
            command.add_option("--" + prefix + "baud", baud, whose + " baud rate" + fallback)
                ->check(CLI::IsMember(std::vector<unsigned>(BaudRates.begin(), BaudRates.end())));
        parityOption = command
                           .add_option("--" + prefix + "parity", parity,
                                       whose + " parity: none, even or odd (N, E, O)" + fallback)
                           ->check(CLI::IsMember(ParityIndexes, CLI::ignore_case));
        addressOption = command
                            .add_option("--" + prefix + "address", address,
                                        whose + " slave address, 1 to 247" + fallback)
                            ->check(CLI::Range(1, 247));
        if (fallback.empty())
            for (CLI::Option* option : {baudOption, parityOption, addressOption})
                option->capture_default_str();
    }

    bool Given(const CLI::Option* option) const { return option->count() > 0; }

    // The settings given, each one not given taken from fallback.
    LineChoice Choice(const LineChoice& fallback) const
    {
        LineChoice line = fallback;
        if (Given(baudOption))
            line.baudIndex = static_cast<int>(std::find(BaudRates.begin(), BaudRates.end(), baud) -
                                              BaudRates.begin());
        if (Given(parityOption))
            // The check accepts any case but leaves the text as typed.
            line.parityIndex = ParityIndexes.at(LowerCase(parity));
        if (Given(addressOption))
            line.address = address;
        return line;
    }
};

void AddPort(CLI::App& command, std::string& portName)
{
    command
        .add_option("PORT", portName, PortArgumentHelp)
        ->required();
}

// Help and version end the program well; any other parse error is a usage error, told in
// one line with a hint where to look.
int ParseFailure(const CLI::App& program, const CLI::ParseError& error)
{
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success))
        return program.exit(error);
    std::string command = program.get_name();
    for (const CLI::App* sub : program.get_subcommands())
        command += ' ' + sub->get_name();
    PrintErrorLine(command + ": " + error.what() + " (see '" + command + " --help')");
    return ExitUsage;
}

}  // namespace

int main(int argc, char** argv)
{
    // The measurements are shown with the user's decimal separator, as the window shows them.
    std::setlocale(LC_ALL, "");

    CLI::App program{
        "Reads, sets, finds and lists Modbus RTU sensors of either profile on a serial line.",
        "tarnwell-cli"};
    program.set_version_flag("--version", TARNWELL_VERSION);
    program.require_subcommand(1);
    program.footer("Exit status: 0 done, 1 usage, 2 the port cannot be opened, 3 no sensor,\n"
                   "4 a setting not verified.");

    std::string portName;
    bool json = false;
    const char* jsonHelp = "one JSON object a line instead of the text";

    ReadArguments read;
    LineOptions readLine;
    CLI::App* readCommand =
        program.add_subcommand("read", "Read the measurements (profile 1 tried first, then 2)");
    AddPort(*readCommand, portName);
    readLine.Add(*readCommand, "", "the sensor's", "");
    readCommand->add_flag("--watch", read.watch, "read once a second until interrupted");
    readCommand->add_flag("--json", json, jsonHelp);

    LineOptions presentLine, newLine;
    CLI::App* setCommand = program.add_subcommand(
        "set", "Write new settings into the sensor, verify each, and ask for a power cycle");
    AddPort(*setCommand, portName);
    presentLine.Add(*setCommand, "", "the sensor's present", "");
    newLine.Add(*setCommand, "new-", "the new", "; the present one by default");
    setCommand->add_flag("--json", json, jsonHelp);

    FindArguments find;
    CLI::App* findCommand = program.add_subcommand(
        "find",
        "Search every address, baud rate and parity for sensors whose settings are unknown");
    AddPort(*findCommand, portName);
    findCommand
        ->add_option("--wait", find.answerMilliseconds,
                     "milliseconds each probe waits for an answer to begin")
        ->check(CLI::Range(1, 10000))
        ->capture_default_str();
    findCommand->add_flag("--all", find.all, "list every device rather than stop at the first");
    findCommand->add_flag("--json", json, jsonHelp);

    CLI::App* portsCommand = program.add_subcommand("ports", "List the serial ports present");
    portsCommand->add_flag("--json", json, jsonHelp);

    try {
        program.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return ParseFailure(program, error);
    }

    CatchInterrupts();
    if (readCommand->parsed()) {
        read.portName = portName;
        read.line = readLine.Choice({});
        read.json = json;
        return RunRead(read);
    }
    if (setCommand->parsed()) {
        SetArguments set;
        set.portName = portName;
        set.present = presentLine.Choice({});
        set.wanted = newLine.Choice(set.present);
        set.json = json;
        return RunSet(set);
    }
    if (findCommand->parsed()) {
        find.portName = portName;
        find.json = json;
        return RunFind(find);
    }
    return RunPorts(json);
}
