// The change runs as the window runs it after its first polls: the polls decide the profile
// (and whether the change may retry with the other one), then the change does the rest.
#include "set_command.h"

#include "exit_status.h"
#include "output_lines.h"
#include "sensor_look.h"
#include "port_path.h"
#include "sensor_profiles.h"
#include "set_report.h"
#include "setting_words.h"
#include "signal_interrupt.h"

namespace {

// The last line (or JSON object) of a change: its verdict, and the settings the sensor holds
// as far as the change verified them.
void ReportEnd(const SetArguments& arguments, const SensorSettings& held, bool changed,
               const std::string& success, const std::string& error)
{
    if (!error.empty())
        PrintErrorLine(error);
    if (!arguments.json) {
        if (!success.empty())
            PrintLine(success);
        return;
    }
    nlohmann::ordered_json end{
        {"port", PortPath(arguments.portName)},
        {"changed", changed},
        {"verified", !success.empty()},
        {"address", held.address},
        {"baud", BaudOf(held)},
        {"parity", ParityWord(held.parityIndex)},
    };
    if (!success.empty())
        end["message"] = success;
    if (!error.empty())
        end["error"] = error;
    else if (success.empty())
        // The text has said so in the failed step's line; a script reads it here.
        end["error"] = "Not every setting was verified.";
    PrintJsonLine(end);
}

std::string NoSensorText(const SensorSettings& present)
{
    return "No sensor answered at address " + std::to_string(present.address) + ", " +
        std::to_string(BaudOf(present)) + " baud, " +
        ParityNames.at(static_cast<std::size_t>(present.parityIndex)) +
        " parity; nothing was written.";
}

}  // namespace

int RunSet(const SetArguments& arguments)
{
    // Nothing goes out: the window would still open the port for a change without steps.
    if (arguments.present == arguments.wanted) {
        ReportEnd(arguments, arguments.present, false, "Nothing to change.", "");
        return ExitDone;
    }

    CommandCycle command({arguments.portName, arguments.present, arguments.wanted}, arguments.force,
                         arguments.direction, arguments.verbose);

    const LookOutcome look = FirstLook(command);
    EndIfInterrupted();
    switch (look) {
    case LookOutcome::Answered:
        break;
    case LookOutcome::NoSensor:
        // A profile 1 write goes out by broadcast and moves every device on the line that
        // takes it, whatever its address; unattended, that is never what a script meant.
        if (!arguments.force) {
            ReportEnd(arguments, arguments.present, false, "", NoSensorText(arguments.present));
            return ExitNoSensor;
        }
        // As the window's change does when no poll has succeeded: profile 1, then 2.
        PrintErrorLine(command.lastPoll.measurement);
        break;
    case LookOutcome::PortUnusable:
        ReportEnd(arguments, arguments.present, false, "", PortFailureLine(command));
        return ExitPortUnusable;
    }

    // The change the window's Set makes, with the profile the polls settled on.
    const TickResult change =
        command.cycle.line.Change(arguments.portName, arguments.present, arguments.wanted,
                                  command.cycle.schedule.Profile(), {});
    SetReport report(arguments.portName, arguments.wanted, arguments.json);
    report.Report(change, arguments.present);
    EndIfInterrupted();
    ReportEnd(arguments, HeldAfter(arguments.present, change), true, report.successText,
              report.portFailure);
    if (!report.portFailure.empty())
        return ExitPortUnusable;
    return report.successText.empty() ? ExitNotVerified : ExitDone;
}
