// The run calls the line's poll and parameter change with its settings and reads what they
// returned. A poll whose port never opened has a diagnosis but no failed exchange, which is
// how the two are told apart.
#include "commission_line.h"

#include "known_sensor_check.h"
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

// How long the replies of a poll took, from each request's end on the wire (its echo's, where
// the adapter hands one back) to the reply in hand, which the master tells its tap of just
// after it has read the reply; the frames go on to the tap the driver set.
class ReplyClock : public LineTap {
public:
    explicit ReplyClock(const LinePort& port)
        : port(port)
    {
    }

    void Frame(FrameDirection direction, const uint8_t* bytes, int count) override
    {
        if (direction == FrameDirection::Received) {
            const auto took = std::chrono::ceil<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - port.LineClearAt());
            longest = std::max(longest, took);
        }
        if (next != nullptr)
            next->Frame(direction, bytes, count);
    }

    LineTap* next = nullptr;
    std::chrono::milliseconds longest{0};

private:
    const LinePort& port;
};

}  // namespace

struct CommissionLine::Cycle {
    std::string portName;
    SensorLine line;
    const std::atomic<bool>* stop = nullptr;
    const std::atomic<bool> neverStop{false};
    ReplyClock replies{line.port};

    std::string Path() const { return PortPath(portName); }
    std::string PortFailure(int openError) const
    {
        return CannotOpenText(Path()) + ": " +
            (openError != 0 ? OpenFailureReason(openError) : ConfigureFailureReason);
    }
};

CommissionLine::CommissionLine(std::string portName)
    : cycle(std::make_unique<Cycle>())
{
    cycle->portName = std::move(portName);
    cycle->stop = &cycle->neverStop;
    cycle->line.master.SetTap(&cycle->replies);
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
    cycle->replies.next = tap;
}

PollResult CommissionLine::Poll(const SensorSettings& settings, int profile)
{
    cycle->replies.longest = std::chrono::milliseconds{0};
    const TickResult tick =
        cycle->line.Poll(cycle->portName, settings, static_cast<uint8_t>(KnownProfile(profile)));

    PollResult result;
    result.settings = settings;
    result.profile = profile;
    result.answered = tick.answered;
    result.text = tick.measurement;
    result.registers = tick.registers;
    result.requestsAnswered = tick.requestsAnswered;
    result.replyTime = tick.answered ? cycle->replies.longest : std::chrono::milliseconds{0};
    result.refused = !tick.answered && tick.pollFailure &&
        tick.pollFailure->fault == LineFault::Exception;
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
        result.words = end == SearchEnd::OpenFailed ? cycle->PortFailure(search.OpenError())
                                                    : SearchEndText(end, settings, 0);
    }
    return result;
}

CheckResult CommissionLine::Check(const std::vector<SensorSettings>& probes,
                                  const std::vector<KnownSensor>& known)
{
    CheckResult result;
    // What a check's part came to: false when the check ends there.
    const auto goesOn = [&](SearchEnd end, const SearchSettings& settings) {
        if (end == SearchEnd::OpenFailed || end == SearchEnd::PortGone) {
            result.portUnusable = true;
            result.words = end == SearchEnd::OpenFailed
                ? cycle->PortFailure(cycle->line.port.OpenError())
                : SearchEndText(end, settings, 0);
        } else if (end == SearchEnd::Stopped && !result.answering) {
            // A check cut short has not shown the line clear.
            result.portUnusable = true;
            result.words = "The line check was stopped before it was done.";
        }
        return !result.answering && !result.portUnusable;
    };

    // The sensors this run commissioned first: the likeliest to be left on the line.
    const SearchEnd knownEnd = CheckKnownSensors(cycle->line.port, cycle->line.master,
                                                 cycle->Path(), known, *cycle->stop,
                                                 result.answering);
    if (!goesOn(knownEnd, {cycle->Path(), known.empty() ? SensorSettings{} : known.front().at}))
        return result;

    // One narrowed search per speed and parity, so the line is reconfigured seldom.
    std::map<std::pair<int, int>, std::vector<int>> bySettings;
    for (const SensorSettings& p : probes)
        bySettings[{p.baudIndex, p.parityIndex}].push_back(p.address);
    SensorSearch search(cycle->line.port, cycle->line.master);
    for (const auto& [line, addresses] : bySettings) {
        SearchSettings settings{cycle->Path(), {addresses.front(), line.first, line.second}};
        settings.space = {{line.first}, {line.second}, addresses};
        const SearchEnd end = search.Run(settings, *cycle->stop, {}, [&](const FoundDevice& d) {
            result.answering = d.settings;
        });
        if (!goesOn(end, settings))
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
        outcome.check = Check(action.probes, action.known);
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
