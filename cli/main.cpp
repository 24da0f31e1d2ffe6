// tarnwell-cli: the window's read, parameter change and port list for terminals and
// scripts, on the same cycle as the window so every operation puts the window's frames on
// the line.
#include "command_arguments.h"
#include "commission_command.h"
#include "decimal_number.h"
#include "exit_status.h"
#include "find_command.h"
#include "setting_words.h"
#include "output_lines.h"
#include "ports_command.h"
#include "read_command.h"
#include "search_space_options.h"
#include "sensor_profiles.h"
#include "set_command.h"
#include "signal_interrupt.h"
#include "usage_hint.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <clocale>
#include <optional>
#include <string>
#include <vector>

namespace {

// The options of one group of settings, as text until parsed into list indexes.
struct LineOptions {
    // These start values match the window's and are what capture_default_str shows in help. Choice
    // never reads them for an option left out: it takes the fallback's value, so a read run
    // without --baud gets SensorSettings{} and not this 9600.
    unsigned baud = 9600;
    std::string parity = "even";
    int address = 247;
    // Filled by Add. Given and Choice dereference them, so Add must run before parsing and before
    // Choice.
    CLI::Option* baudOption = nullptr;
    CLI::Option* parityOption = nullptr;
    CLI::Option* addressOption = nullptr;

    // Help texts name whose settings these are, and what stands for one not given: the
    // window's start value, shown as the default, or the fallback's words.
    void Add(CLI::App& command, const std::string& prefix, const std::string& whose,
             const std::string& fallback)
    {
        // DecimalNumber runs before the membership check, so 09600 reaches it as 9600 and 0x25 is
        // refused instead of being read as a number.
        baudOption =
            command.add_option("--" + prefix + "baud", baud, whose + " baud rate" + fallback)
                ->transform(DecimalNumber())
                ->check(CLI::IsMember(std::vector<unsigned>(BaudRates.begin(), BaudRates.end())));
        // The check accepts any case but leaves the text as typed. Choice converts it again
        // through ParityIndexOf.
        parityOption = command
                           .add_option("--" + prefix + "parity", parity,
                                       whose + " parity: none, even or odd (N, E, O)" + fallback)
                           ->check(CLI::IsMember(ParityIndexes(), CLI::ignore_case));
        addressOption = command
                            .add_option("--" + prefix + "address", address,
                                        whose + " slave address, 1 to 247" + fallback)
                            ->transform(DecimalNumber())
                            ->check(CLI::Range(1, 247));
        // The default is shown only when no fallback text is given. For set's new settings the
        // help says the present value is used, and a shown 9600 or even would contradict that.
        if (fallback.empty())
            for (CLI::Option* option : {baudOption, parityOption, addressOption})
                option->capture_default_str();
    }

    // The count is needed because the stored value cannot tell an option left out from one given
    // its default, such as --baud 9600.
    bool Given(const CLI::Option* option) const { return option->count() > 0; }

    // The settings given, each one not given taken from fallback.
    SensorSettings Choice(const SensorSettings& fallback) const
    {
        // It starts from fallback and overwrites only what was given. For example, present
        // settings 9600/even/5 with only --new-baud 19200 give 19200/even/5. The dereferences rely
        // on the parse-time IsMember checks having refused any rate or parity not in the lists.
        SensorSettings line = fallback;
        if (Given(baudOption))
            line.baudIndex = *BaudIndexOf(baud);
        if (Given(parityOption))
            line.parityIndex = *ParityIndexOf(parity);
        if (Given(addressOption))
            line.address = address;
        return line;
    }
};

// Every command that uses a port can be told to go ahead where it would hold back.
void AddPort(CLI::App& command, std::string& portName, bool& force, std::string& direction)
{
    // Each command binds the same portName, force and direction variables. This works because
    // exactly one command is parsed per run.
    command
        .add_option("PORT", portName, PortArgumentHelp)
        ->required();
    command.add_flag("--force", force,
                     "go ahead where the program holds back: use a port that is the system "
                     "console; and let set write when no sensor answered, as the window does: "
                     "profile 1 first, whose write goes by broadcast to every device on the "
                     "line, then profile 2");
    // capture_default_str shows the variable's value at the time of this call, so main sets it to
    // adapter before calling AddPort. The text is stored as typed, so main lowercases it before
    // DirectionNamed.
    command
        .add_option("--direction", direction,
                    "who turns a two-wire RS-485 line around: adapter (its own automatic "
                    "direction) or rts (RTS raised while sending, for converters and boards "
                    "without automatic direction); which way the port went is told on "
                    "standard error")
        ->check(CLI::IsMember({DirectionName(LineDirection::Adapter),
                               DirectionName(LineDirection::Rts)},
                              CLI::ignore_case))
        ->capture_default_str();
}

// Help and version end the program well; any other parse error is a usage error, told in
// one line with a hint where to look.
int ParseFailure(const CLI::App& program, const CLI::ParseError& error,
                 const std::vector<std::string>& arguments)
{
    // --help and --version arrive as ParseErrors carrying the success code. program.exit prints
    // what they ask for and returns that code, not ExitUsage.
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success))
        return program.exit(error);
    // The name grows with each subcommand parsed so far, giving "tarnwell-cli set" for example, so
    // the hint points at that command's own help.
    std::string command = program.get_name();
    for (const CLI::App* sub : program.get_subcommands())
        command += ' ' + sub->get_name();
    // A bad value of a known option is told by CLI11's own words; a name it does not know is
    // told with the name likely meant.
    const auto unknown = dynamic_cast<const CLI::ValidationError*>(&error) != nullptr
        ? std::nullopt
        : UnknownNameText(program, arguments);
    // When UnknownNameText has nothing to offer, CLI11's own message is used.
    PrintErrorLine(command + ": " + unknown.value_or(error.what()) + " (see '" + command +
                   " --help')");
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
    // TARNWELL_VERSION must be a string literal defined at build time, because it is joined to the
    // text by literal concatenation here and when filling toolVersion.
    program.set_version_flag("--version", "tarnwell-cli " TARNWELL_VERSION);
    // Exactly one subcommand is required, so parsing fails when none is given and the dispatch
    // below always finds one.
    program.require_subcommand(1);
    // These codes must stay in step with ExitStatus.
    program.footer("Exit status: 0 done, 1 usage, 2 the port cannot be opened, 3 no sensor,\n"
                   "4 a setting not verified, 5 a partial reading, 6 the record cannot be written.");

    // These are shared by every subcommand that offers the matching option. For a command that
    // lacks one, it keeps the value set here.
    std::string portName;
    bool force = false;
    std::string directionName = DirectionName(LineDirection::Adapter);
    bool json = false;
    const char* jsonHelp = "one JSON object a line instead of the text";
    bool verbose = false;
    const char* verboseHelp = "print every frame on the line to standard error";

    ReadArguments read;
    LineOptions readLine;
    CLI::App* readCommand =
        program.add_subcommand("read", "Read the measurements (profile 1 tried first, then 2)");
    AddPort(*readCommand, portName, force, directionName);
    readLine.Add(*readCommand, "", "the sensor's", "");
    // Kept so that --interval can name it in needs(). Giving --interval without --watch is then a
    // usage error.
    CLI::Option* watch = readCommand->add_flag(
        "--watch", read.watch,
        "read until interrupted: by default as the window does, ten 100 ms ticks after each "
        "poll ends (about 1.4 s apart for profile 1, whose poll pauses twice for 200 ms)");
    // DecimalSeconds rejects signs and exponents before the range check. The range keeps the
    // interval between a millisecond and a day.
    readCommand
        ->add_option("--interval", read.intervalSeconds,
                     "with --watch: seconds from the start of one poll to the start of the "
                     "next, or right after a poll that takes longer")
        ->transform(DecimalSeconds())
        ->check(CLI::Range(0.001, 86400.0))
        ->needs(watch);
    readCommand->add_flag("--json", json, jsonHelp);
    readCommand->add_option(
        "--csv", read.csvPath,
        "append each poll as a row to this record of readings (CSV, flushed to the disk row by "
        "row; an existing record is continued), or - for standard output instead of the text");
    readCommand->add_flag("-v,--verbose", verbose, verboseHelp);

    // newLine is given fallback text, so its options show no default and each one left out takes
    // the present setting in Choice.
    LineOptions presentLine, newLine;
    CLI::App* setCommand = program.add_subcommand(
        "set", "Write new settings into the sensor, verify each, and ask for a power cycle");
    AddPort(*setCommand, portName, force, directionName);
    presentLine.Add(*setCommand, "", "the sensor's present", "");
    newLine.Add(*setCommand, "new-", "the new", "; the present one by default");
    setCommand->add_flag("--json", json, jsonHelp);
    setCommand->add_flag("-v,--verbose", verbose, verboseHelp);

    FindArguments find;
    CLI::App* findCommand = program.add_subcommand(
        "find",
        "Search every address, baud rate and parity for sensors whose settings are unknown");
    AddPort(*findCommand, portName, force, directionName);
    // The value goes straight into find, so the FindArguments default of 100 stands when --wait is
    // left out.
    findCommand
        ->add_option("--wait", find.answerMilliseconds,
                     "milliseconds each probe waits for an answer to begin")
        ->transform(DecimalNumber())
        ->check(CLI::Range(1, 10000))
        ->capture_default_str();
    // These are kept as text because an item may be a range such as 1200-9600. With delimiter(',')
    // each comma-separated part is one item checked on its own, and SpaceOf turns them into the
    // search space after parsing.
    std::vector<std::string> findBauds, findParities, findAddresses;
    findCommand
        ->add_option("--baud", findBauds,
                     "baud rates to try, a list or range such as 9600,19200 or 1200-9600; "
                     "all six by default")
        ->delimiter(',')
        ->check(BaudItem());
    findCommand
        ->add_option("--parity", findParities,
                     "parities to try, a list such as even,none (N, E, O); all three by default")
        ->delimiter(',')
        ->check(CLI::IsMember(ParityIndexes(), CLI::ignore_case));
    findCommand
        ->add_option("--address", findAddresses,
                     "addresses to try, a list or range such as 1-20 or 5,17,247; 1 to 247 by "
                     "default")
        ->delimiter(',')
        ->check(AddressItem());
    findCommand->add_flag("--all", find.all, "list every device rather than stop at the first");
    findCommand->add_flag("--json", json, jsonHelp);

    CommissionArguments commission;
    LineOptions arrivalLine;
    CLI::App* commissionCommand = program.add_subcommand(
        "commission",
        "Set up sensors one after another, each to its next address and the line's baud rate "
        "and parity, checked before any write and recorded");
    AddPort(*commissionCommand, portName, force, directionName);
    commissionCommand
        ->add_option("--first-address", commission.plan.firstAddress,
                     "the address the first sensor gets, 1 to 247")
        ->transform(DecimalNumber())
        ->check(CLI::Range(1, 247))
        ->required();
    // It is kept outside the plan so that plan.count is assigned only when --count was given.
    // Otherwise the plan keeps its own default, which per the help runs until Ctrl-C or address
    // 247.
    int count = 0;
    CLI::Option* countOption =
        commissionCommand
        ->add_option("--count", count,
                     "sensors to commission; until Ctrl-C or address 247 by default")
        ->transform(DecimalNumber())
        ->check(CLI::Range(1, 247));
    commissionCommand
        ->add_option("--step", commission.plan.step, "from one sensor's address to the next's")
        ->transform(DecimalNumber())
        ->check(CLI::Range(1, 246))
        ->capture_default_str();
    // These are not bound to the plan because, when left out, they take the arrival values, which
    // are known only after parsing.
    unsigned newBaud = 0;
    std::string newParity;
    CLI::Option* newBaudOption =
        commissionCommand
            ->add_option("--new-baud", newBaud,
                         "the line's baud rate, which every sensor gets; the arrival one by "
                         "default")
            ->transform(DecimalNumber())
            ->check(CLI::IsMember(std::vector<unsigned>(BaudRates.begin(), BaudRates.end())));
    CLI::Option* newParityOption =
        commissionCommand
            ->add_option("--new-parity", newParity,
                         "the line's parity: none, even or odd (N, E, O); the arrival one by "
                         "default")
            ->check(CLI::IsMember(ParityIndexes(), CLI::ignore_case));
    arrivalLine.Add(*commissionCommand, "", "the sensors' arrival", "");
    CLI::Option* searchOption = commissionCommand->add_flag(
        "--search", commission.plan.searchEach,
        "search every address, baud rate and parity for each sensor rather than wait for it "
        "at the arrival settings");
    // With --search the sensor's settings are not known in advance, so naming arrival settings
    // alongside it is a usage error.
    for (CLI::Option* arrival :
         {arrivalLine.baudOption, arrivalLine.parityOption, arrivalLine.addressOption})
        searchOption->excludes(arrival);
    // Found sensors may arrive at any speed: the line's must be named, not taken from theirs.
    searchOption->needs(newBaudOption)->needs(newParityOption);
    commissionCommand->add_option(
        "--record", commission.recordPath,
        "the CSV file that gets a row per sensor as soon as it is done; an existing record is "
        "continued after its highest address");
    commissionCommand->add_flag("--label-prompt", commission.labelPrompt,
                                "ask for each sensor's label (a line of standard input)");
    commissionCommand->add_flag("--json", json, jsonHelp);

    CLI::App* portsCommand = program.add_subcommand("ports", "List the serial ports present");
    portsCommand->add_flag("--json", json, jsonHelp);

    // The original order is kept for ParseFailure, whose unknown-name text works from the
    // arguments as typed.
    const std::vector<std::string> arguments = CommandArguments(argc, argv);
    try {
        // CLI11 takes a vector last argument first.
        std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
        program.parse(reversed);
    } catch (const CLI::ParseError& error) {
        return ParseFailure(program, error, arguments);
    }

    // This is set up only after parsing succeeded and before any command runs.
    CatchInterrupts();
    // The check accepts any case but leaves the text as typed.
    const LineDirection direction =
        DirectionNamed(LowerCase(directionName)).value_or(LineDirection::Adapter);
    if (readCommand->parsed()) {
        read.portName = portName;
        read.line = readLine.Choice({});
        read.json = json;
        // CLI11 cannot see this conflict because it depends on the values of two options, so it is
        // checked here and reported as a usage error.
        if (read.csvPath == "-" && json) {
            PrintErrorLine("--csv - and --json both write to standard output: choose one.");
            return ExitUsage;
        }
        read.verbose = verbose;
        read.force = force;
        read.direction = direction;
        return RunRead(read);
    }
    if (setCommand->parsed()) {
        SetArguments set;
        set.portName = portName;
        // wanted starts from present, so only the new-* options given change anything. For
        // example, --address 5 --new-address 12 gives present 9600/even/5 and wanted 9600/even/12.
        set.present = presentLine.Choice({});
        set.wanted = newLine.Choice(set.present);
        set.json = json;
        set.force = force;
        set.direction = direction;
        set.verbose = verbose;
        return RunSet(set);
    }
    if (findCommand->parsed()) {
        find.portName = portName;
        // An option left out leaves its vector empty, and the help promises the whole range for
        // it.
        find.space = SpaceOf(findBauds, findParities, findAddresses);
        find.json = json;
        find.force = force;
        find.direction = direction;
        return RunFind(find);
    }
    if (commissionCommand->parsed()) {
        const SensorSettings arrival = arrivalLine.Choice({});
        commission.plan.portName = portName;
        commission.plan.arrival = arrival;
        // Baud rate and parity start from the arrival settings and change only where --new-* was
        // given. With --search both are required, so neither comes from arrival. For example,
        // arrival 9600/even with --new-baud 19200 gives 19200/even.
        SensorSettings line = arrival;
        if (newBaudOption->count() > 0)
            line.baudIndex = *BaudIndexOf(newBaud);
        if (newParityOption->count() > 0)
            line.parityIndex = *ParityIndexOf(newParity);
        commission.plan.newBaudIndex = line.baudIndex;
        commission.plan.newParityIndex = line.parityIndex;
        if (countOption->count() > 0)
            commission.plan.count = count;
        commission.plan.toolVersion = "tarnwell-cli " TARNWELL_VERSION;
        commission.json = json;
        commission.force = force;
        commission.direction = direction;
        return RunCommission(commission);
    }
    // Every other parsed subcommand returns above, and exactly one is required, so reaching this
    // line means ports was the one given.
    return RunPorts(json);
}
