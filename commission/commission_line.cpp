// The run calls the line's poll and parameter change with its settings and reads what they
// returned. A poll whose port never opened has a diagnosis but no failed exchange, which is
// how the two are told apart.
#include "commission_line.h"

#include "port_failure.h"
#include "port_path.h"
#include "search_text.h"
#include "sensor_profiles.h"
#include "sensor_line.h"
#include "sensor_search.h"

#include <algorithm>
#include <map>

namespace {

// "Set parity: Parameter is not written." or the port's "Error" box, with its details.
std::string FailureWords(const TickResult& tick)
{
    const auto words = [](const std::string& text, const std::string& details) {
        return text + (details.empty() ? "" : " " + details);
    };
    if (tick.portFailure)
        return words(tick.portFailure->text, tick.portFailure->details);
    // The box that ended the change is the last failed step's; an earlier step may have
    // failed once and been verified with the other profile.
    const auto failed = std::find_if(tick.steps.rbegin(), tick.steps.rend(),
                                     [](const ParameterStepResult& step) { return !step.verified; });
    if (failed == tick.steps.rend())
        return "";
    return std::string(ParameterCaption(failed->setting)) + ": " +
        words(failed->failure, failed->why);
}

// 1 or 2, or 0 for a profile neither map has answered to.
int KnownProfile(int profile)
{
    return profile == 1 || profile == 2 ? profile : 0;
}

}  // namespace

struct CommissionLine::Cycle {
    std::string portName;
    SensorLine line;
    const std::atomic<bool>* stop = nullptr;
    const std::atomic<bool> neverStop{false};

    std::string Path() const { return PortPath(portName); }
    std::string PortFailure() const
    {
        return CannotOpenText(Path()) + ": " + PortFailureReason(line.port);
    }
};

CommissionLine::CommissionLine(std::string portName)
    : cycle(std::make_unique<Cycle>())
{
    cycle->portName = std::move(portName);
    cycle->stop = &cycle->neverStop;
}

CommissionLine::~CommissionLine() = default;

void CommissionLine::UseInterrupt(const LineInterrupt& interrupt, const std::atomic<bool>& stop)
{
    cycle->line.UseInterrupt(interrupt);
    cycle->stop = &stop;
}

void CommissionLine::AllowConsole(bool allowed)
{
    cycle->line.port.AllowConsole(allowed);
}

void CommissionLine::ChooseDirection(LineDirection direction)
{
    cycle->line.port.ChooseDirection(direction);
}

DirectionWay CommissionLine::DirectionInUse() const
{
    return cycle->line.port.DirectionInUse();
}

void CommissionLine::SetTap(LineTap* tap)
{
    cycle->line.master.SetTap(tap);
}

PollResult CommissionLine::Poll(const SensorSettings& settings, int profile)
{
    const TickResult tick =
        cycle->line.Poll(cycle->portName, settings, static_cast<uint8_t>(KnownProfile(profile)));

    PollResult result;
    result.settings = settings;
    result.profile = profile;
    result.answered = tick.answered;
    result.text = tick.measurement;
    result.registers = tick.registers;
    result.requestsAnswered = tick.requestsAnswered;
    result.portUnusable = !tick.answered && !tick.pollFailure;
    result.words = result.portUnusable ? CannotOpenText(cycle->Path()) + ": " + tick.diagnosis
                                       : tick.diagnosis;
    return result;
}

PollResult CommissionLine::Search(const SensorSettings& first)
{
    SensorSearch search(cycle->line.port, cycle->line.master);
    SearchSettings settings{cycle->Path(), first};
    PollResult result;
    const SearchEnd end =
        search.Run(settings, *cycle->stop, {}, [&result](const FoundDevice& device) {
            result.answered = true;
            result.settings = device.settings;
            result.profile = device.profile;
            result.registers = device.registers;
            result.requestsAnswered = device.requestsAnswered;
            result.text = device.text;
        });
    if (end == SearchEnd::OpenFailed || end == SearchEnd::PortGone) {
        result.portUnusable = true;
        result.words = end == SearchEnd::OpenFailed ? cycle->PortFailure()
                                                    : SearchEndText(end, settings,
                                                                    search.FailureReason());
    }
    return result;
}

CheckResult CommissionLine::Check(const std::vector<SensorSettings>& probes)
{
    // One narrowed search per speed and parity, so the line is reconfigured seldom.
    std::map<std::pair<int, int>, std::vector<int>> bySettings;
    for (const SensorSettings& p : probes)
        bySettings[{p.baudIndex, p.parityIndex}].push_back(p.address);

    CheckResult result;
    SensorSearch search(cycle->line.port, cycle->line.master);
    for (const auto& [line, addresses] : bySettings) {
        SearchSettings settings{cycle->Path(), {addresses.front(), line.first, line.second}};
        settings.space = {{line.first}, {line.second}, addresses};
        const SearchEnd end = search.Run(settings, *cycle->stop, {}, [&](const FoundDevice& d) {
            result.answering = d.settings;
        });
        if (end == SearchEnd::OpenFailed || end == SearchEnd::PortGone) {
            result.portUnusable = true;
            result.words = end == SearchEnd::OpenFailed ? cycle->PortFailure()
                                                        : SearchEndText(end, settings,
                                                                        search.FailureReason());
            return result;
        }
        // A check cut short has not shown the line clear.
        if (end == SearchEnd::Stopped && !result.answering) {
            result.portUnusable = true;
            result.words = "The line check was stopped before it was done.";
        }
        if (result.answering || result.portUnusable)
            return result;
    }
    return result;
}

WriteResult CommissionLine::Write(const SensorSettings& from, const SensorSettings& to,
                                  int profile)
{
    // As after the good poll that found the sensor: its own profile, no retry with the other.
    const int known = KnownProfile(profile);
    const TickResult tick = cycle->line.Change(cycle->portName, from, to,
                                               {static_cast<uint8_t>(known), known != 0}, {});

    WriteResult result;
    result.verified = tick.updated.has_value();
    // A write that starts after the interrupt is raised never reaches the sensor.
    result.writeSent = std::any_of(tick.steps.begin(), tick.steps.end(),
                                   [](const ParameterStepResult& step) { return step.writeBegan; });
    result.held = {tick.address.value_or(from.address), tick.baudIndex.value_or(from.baudIndex),
                   tick.parityIndex.value_or(from.parityIndex)};
    if (!result.verified)
        result.failure = FailureWords(tick);
    return result;
}

LineOutcome CommissionLine::Run(const CommissionAction& action)
{
    LineOutcome outcome;
    outcome.kind = action.kind;
    switch (action.kind) {
    case CommissionAction::Kind::Poll:
        outcome.poll = Poll(action.settings, action.profile);
        break;
    case CommissionAction::Kind::Search:
        outcome.poll = Search(action.settings);
        break;
    case CommissionAction::Kind::Check:
        outcome.check = Check(action.probes);
        break;
    case CommissionAction::Kind::Write:
        outcome.write = Write(action.settings, action.target, action.profile);
        break;
    case CommissionAction::Kind::None:
    case CommissionAction::Kind::Record:
    case CommissionAction::Kind::Finish:
        break;
    }
    return outcome;
}
