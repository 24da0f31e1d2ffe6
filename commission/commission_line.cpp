// A window for the cycle that keeps what a tick would show: the measurement and its
// registers, the diagnosis, the boxes of a parameter change. A poll whose port never opened
// shows its reason but no line failure, which is how the two are told apart.
#include "commission_line.h"

#include "port_failure.h"
#include "search_text.h"
#include "sensor_profiles.h"
#include "sensor_search.h"
#include "tick_cycle.h"

#include <map>

namespace {

class LineWindow : public CycleWindow {
public:
    std::string portName;
    SensorSettings present{};
    SensorSettings wanted{};
    const LineInterrupt* interrupt = nullptr;

    // Of the last tick.
    bool answered = false;
    bool lineFailed = false;  // the exchange reached the line
    std::string text;
    std::string why;
    uint8_t profile = 0;
    MeasurementSlots slots{};
    int requestsAnswered = 0;
    bool writeSent = false;
    bool succeeded = false;
    std::string failure;

    void Reset()
    {
        answered = lineFailed = writeSent = succeeded = false;
        text.clear();
        why.clear();
        failure.clear();
        profile = 0;
        slots = {};
        requestsAnswered = 0;
    }

    std::string PortNameText() override { return portName; }
    int BaudrateIndex() override { return present.baudIndex; }
    int BaudrateNewIndex() override { return wanted.baudIndex; }
    int ParityIndex() override { return present.parityIndex; }
    int ParityNewIndex() override { return wanted.parityIndex; }
    int AddressValue() override { return present.address; }
    int AddressNewValue() override { return wanted.address; }

    void SetMeasurement(const std::string& shown, TextColour colour) override
    {
        answered = colour == MeasurementGreen;
        text = shown;
    }
    void SetAddressValue(int address) override { present.address = address; }
    void SelectBaudrateIndex(int index) override { present.baudIndex = index; }
    void SelectParityIndex(int index) override { present.parityIndex = index; }
    void ShowMessage(const std::string& message, const std::string& caption, MessageIcon icon,
                     const std::string& details) override
    {
        if (icon == MessageIcon::Information) {
            succeeded = true;
            return;
        }
        // "Set parity: Parameter is not written." or the port's "Error" box.
        failure = (caption == "Error" ? message : caption + ": " + message) +
            (details.empty() ? "" : " " + details);
    }
    void SetTimerEnabled(bool) override { }
    void PollRegisters(uint8_t polled, const MeasurementSlots& registers, int count) override
    {
        profile = polled;
        slots = registers;
        requestsAnswered = count;
    }
    void ParameterWriteStarts() override
    {
        // The port sends nothing once the interrupt is raised: a write that starts after it
        // never reaches the sensor.
        writeSent = writeSent || interrupt == nullptr || !interrupt->Raised();
    }
    void SetDiagnosis(const std::string& words) override { why = words; }
    void LineFailure(const LineDiagnosis&) override { lineFailed = true; }
};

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
    cycle->window.interrupt = &interrupt;
    cycle->stop = &stop;
}

void CommissionLine::AllowConsole(bool allowed)
{
    cycle->tick.port.AllowConsole(allowed);
}

void CommissionLine::SetTap(LineTap* tap)
{
    cycle->tick.port.SetTap(tap);
}

PollResult CommissionLine::Poll(const SensorSettings& settings, int profile)
{
    LineWindow& window = cycle->window;
    window.Reset();
    window.present = window.wanted = settings;
    cycle->tick.UseProfile(static_cast<uint8_t>(profile));
    cycle->tick.tickCount = 9;
    cycle->tick.TimerComandTimer();

    PollResult result;
    result.settings = settings;
    result.profile = profile;
    result.answered = window.answered;
    result.text = window.text;
    result.registers = window.slots;
    result.requestsAnswered = window.requestsAnswered;
    result.portUnusable = !window.answered && !window.lineFailed;
    result.words = result.portUnusable ? CannotOpenText(cycle->Path()) + ": " + window.why
                                       : window.why;
    return result;
}

PollResult CommissionLine::Search(const SensorSettings& first)
{
    SensorSearch search(cycle->tick.port);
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
    SensorSearch search(cycle->tick.port);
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
    window.Reset();
    window.present = from;
    window.wanted = to;
    // As after the good poll that found the sensor: its own profile, no retry with the other.
    cycle->tick.UseProfile(static_cast<uint8_t>(profile));
    cycle->tick.RequestSet();
    cycle->tick.TimerComandTimer();

    WriteResult result;
    result.verified = window.succeeded;
    result.writeSent = window.writeSent;
    result.held = window.present;
    result.failure = window.failure;
    return result;
}
