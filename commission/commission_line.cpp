// The run reads what a tick did from the tick's result; the cycle's window only hands the
// tick the settings to use. A poll whose port never opened has a diagnosis but no failed
// exchange, which is how the two are told apart.
#include "commission_line.h"

#include "port_failure.h"
#include "search_text.h"
#include "sensor_profiles.h"
#include "sensor_search.h"
#include "tick_cycle.h"

#include <algorithm>
#include <map>

namespace {

// The settings a tick works with: those the sensor answers at, and those it is to get.
class LineWindow : public CycleWindow {
public:
    std::string portName;
    SensorSettings present{};
    SensorSettings wanted{};

    std::string PortNameText() override { return portName; }
    int BaudrateIndex() override { return present.baudIndex; }
    int BaudrateNewIndex() override { return wanted.baudIndex; }
    int ParityIndex() override { return present.parityIndex; }
    int ParityNewIndex() override { return wanted.parityIndex; }
    int AddressValue() override { return present.address; }
    int AddressNewValue() override { return wanted.address; }

    // The tick's result carries all of these.
    void SetMeasurement(const std::string&, TextColour) override { }
    void SetAddressValue(int) override { }
    void SelectBaudrateIndex(int) override { }
    void SelectParityIndex(int) override { }
    void ShowMessage(const std::string&, const std::string&, MessageIcon,
                     const std::string&) override
    {
    }
    void SetTimerEnabled(bool) override { }
};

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

}  // namespace

struct CommissionLine::Cycle {
    LineWindow window;
    TickCycle tick{window};
    const std::atomic<bool>* stop = nullptr;
    const std::atomic<bool> neverStop{false};

    std::string Path() const { return TickCycle::PortPath(window.portName); }
    std::string PortFailure(int openError) const
    {
        return CannotOpenText(Path()) + ": " +
            (openError != 0 ? OpenFailureReason(openError) : ConfigureFailureReason);
    }
};

CommissionLine::CommissionLine(std::string portName)
    : cycle(std::make_unique<Cycle>())
{
    cycle->window.portName = std::move(portName);
    cycle->stop = &cycle->neverStop;
}

CommissionLine::~CommissionLine() = default;

void CommissionLine::UseInterrupt(const LineInterrupt& interrupt, const std::atomic<bool>& stop)
{
    cycle->tick.UseInterrupt(interrupt);
    cycle->stop = &stop;
}

void CommissionLine::AllowConsole(bool allowed)
{
    cycle->tick.port.AllowConsole(allowed);
}

void CommissionLine::ChooseDirection(LineDirection direction)
{
    cycle->tick.port.ChooseDirection(direction);
}

DirectionWay CommissionLine::DirectionInUse() const
{
    return cycle->tick.port.DirectionInUse();
}

void CommissionLine::SetTap(LineTap* tap)
{
    cycle->tick.master.SetTap(tap);
}

PollResult CommissionLine::Poll(const SensorSettings& settings, int profile)
{
    LineWindow& window = cycle->window;
    window.present = window.wanted = settings;
    cycle->tick.UseProfile(static_cast<uint8_t>(profile));
    cycle->tick.tickCount = 9;
    const TickResult tick = cycle->tick.TimerComandTimer();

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
    SensorSearch search(cycle->tick.port, cycle->tick.master);
    SearchSettings settings{cycle->Path(), first.baudIndex, first.parityIndex, first.address};
    PollResult result;
    const SearchEnd end =
        search.Run(settings, *cycle->stop, {}, [&result](const FoundDevice& device) {
            result.answered = true;
            result.settings = {device.address, device.baudIndex, device.parityIndex};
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

CheckResult CommissionLine::Check(const std::vector<SensorSettings>& probes)
{
    // One narrowed search per speed and parity, so the line is reconfigured seldom.
    std::map<std::pair<int, int>, std::vector<int>> bySettings;
    for (const SensorSettings& p : probes)
        bySettings[{p.baudIndex, p.parityIndex}].push_back(p.address);

    CheckResult result;
    SensorSearch search(cycle->tick.port, cycle->tick.master);
    for (const auto& [line, addresses] : bySettings) {
        SearchSettings settings{cycle->Path(), line.first, line.second, addresses.front()};
        settings.space = {{line.first}, {line.second}, addresses};
        const SearchEnd end = search.Run(settings, *cycle->stop, {}, [&](const FoundDevice& d) {
            result.answering = SensorSettings{d.address, d.baudIndex, d.parityIndex};
        });
        if (end == SearchEnd::OpenFailed || end == SearchEnd::PortGone) {
            result.portUnusable = true;
            result.words = end == SearchEnd::OpenFailed ? cycle->PortFailure(search.OpenError())
                                                        : SearchEndText(end, settings, 0);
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
    LineWindow& window = cycle->window;
    window.present = from;
    window.wanted = to;
    // As after the good poll that found the sensor: its own profile, no retry with the other.
    cycle->tick.UseProfile(static_cast<uint8_t>(profile));
    cycle->tick.RequestSet();
    const TickResult tick = cycle->tick.TimerComandTimer();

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
