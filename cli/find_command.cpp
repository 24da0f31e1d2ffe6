// The search holds the port for its whole run; Ctrl-C sets its stop flag, checked before
// each probe, and raises the line's interrupt, which ends the probe under way at once.
#include "find_command.h"

#include "direction_teller.h"
#include "exit_status.h"
#include "setting_words.h"
#include "measurement_json.h"
#include "open_failure_line.h"
#include "output_lines.h"
#include "progress_bar.h"
#include "sensor_search.h"
#include "signal_interrupt.h"
#include "port_path.h"

namespace {

void ReportDevice(const std::string& path, const FoundDevice& device, bool json)
{
    if (!json) {
        PrintLine(device.text);
        return;
    }
    const SensorSettings& line = device.settings;
    const auto profile = static_cast<uint8_t>(device.profile);
    nlohmann::ordered_json object{
        {"port", path},
        {"address", line.address},
        {"baud", BaudOf(line)},
        {"parity", ParityWord(line.parityIndex)},
        {"profile",
         device.profile == 0 ? nlohmann::ordered_json() : nlohmann::ordered_json(device.profile)},
        {"several", device.several},
        {"text", device.text},
        {"values", MeasurementValues(profile, device.registers, device.requestsAnswered)},
        {"registers", MeasurementRegisters(profile, device.registers, device.requestsAnswered)},
    };
    PrintJsonLine(object);
}

// The search's end on standard error and, for a script reading JSON, as an object too.
void ReportFailure(const std::string& path, const std::string& error, bool json)
{
    PrintErrorLine(error);
    if (json)
        PrintJsonLine({{"port", path}, {"error", error}});
}

}  // namespace

int RunFind(const FindArguments& arguments)
{
    LinePort port;
    ModbusRtuMaster master(port, 1024, 1024);
    port.SetInterrupt(&SignalInterrupt());
    port.AllowConsole(arguments.force);
    port.ChooseDirection(arguments.direction);
    DirectionTeller teller([&port] { return port.DirectionInUse(); }, nullptr);
    if (TellsDirection(arguments.direction, false))
        master.SetTap(&teller);
    SensorSearch search(port, master);

    // The window's start values are tried first.
    SearchSettings settings{PortPath(arguments.portName), SensorSettings{}};
    settings.answerMilliseconds = arguments.answerMilliseconds;
    settings.keepSearching = arguments.all;
    settings.space = arguments.space;

    ProgressBar bar;
    const SearchEnd end = search.Run(
        settings, StopRequested(),
        [&](const SearchProgress& p) { bar.Show(p.done, p.planned, p.secondsLeft); },
        [&](const FoundDevice& device) {
            bar.Clear();
            ReportDevice(settings.path, device, arguments.json);
        });
    bar.Clear();
    EndIfInterrupted();

    switch (end) {
    case SearchEnd::Found:
        return ExitDone;
    case SearchEnd::NothingFound:
        ReportFailure(settings.path, SearchEndText(end, settings, search.OpenError()),
                      arguments.json);
        return ExitNoSensor;
    case SearchEnd::OpenFailed:
        // In the words read and set use, so a script sees one form for every command.
        ReportFailure(settings.path, OpenFailureLine(settings.path, search.OpenError()),
                      arguments.json);
        return ExitPortUnusable;
    case SearchEnd::PortGone:
    case SearchEnd::Stopped:
        break;
    }
    ReportFailure(settings.path, SearchEndText(end, settings, search.OpenError()), arguments.json);
    return ExitPortUnusable;
}
