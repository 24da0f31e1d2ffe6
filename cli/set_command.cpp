// The change runs as the window runs it after its first polls: the polls decide the profile
// (and whether the cycle may retry with the other one), then one Set tick does the rest.
#include "set_command.h"

#include "direction_teller.h"
#include "exit_status.h"
#include "frame_dump.h"
#include "output_lines.h"
#include "sensor_look.h"
#include "sensor_profiles.h"
#include "set_window.h"
#include "signal_interrupt.h"
#include "tick_cycle.h"

namespace {

// The last line (or JSON object) of a change: its verdict, and the settings the sensor holds
// as far as the change verified them.
void ReportEnd(const SetArguments& arguments, const LineChoice& held, bool changed,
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
        {"port", TickCycle::PortPath(arguments.portName)},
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

std::string NoSensorText(const LineChoice& present)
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

    SetWindow window(arguments.portName, arguments.present, arguments.wanted, arguments.json);
    TickCycle cycle(window);
    cycle.UseInterrupt(SignalInterrupt());
    FrameDump dump(cycle.port);
    DirectionTeller teller([&cycle] { return cycle.port.DirectionInUse(); },
                           arguments.verbose ? &dump : nullptr);
    if (TellsDirection(arguments.direction, arguments.verbose))
        cycle.master.SetTap(&teller);
    cycle.port.AllowConsole(arguments.force);
    cycle.port.ChooseDirection(arguments.direction);

    const LookOutcome look = FirstLook(cycle, window);
    EndIfInterrupted();
    switch (look) {
    case LookOutcome::Answered:
        break;
    case LookOutcome::NoSensor:
        // A profile 1 write goes out by broadcast and moves every device on the line that
        // takes it, whatever its address; unattended, that is never what a script meant.
        if (!arguments.force) {
            ReportEnd(arguments, window.present, false, "", NoSensorText(arguments.present));
            return ExitNoSensor;
        }
        // As the window's change does when no poll has succeeded: profile 1, then 2.
        PrintErrorLine(window.lastPoll.text);
        break;
    case LookOutcome::PortUnusable:
        ReportEnd(arguments, window.present, false, "", PortFailureLine(cycle, window.portName));
        return ExitPortUnusable;
    }

    cycle.RequestSet();
    const LineChoice before = window.present;
    window.Report(cycle.TimerComandTimer(), before);
    EndIfInterrupted();
    ReportEnd(arguments, window.present, true, window.successText, window.portFailure);
    if (!window.portFailure.empty())
        return ExitPortUnusable;
    return window.successText.empty() ? ExitNotVerified : ExitDone;
}
