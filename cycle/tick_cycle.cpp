// The tick frame: the only place the cycle's state moves from tick to tick, so the order
// of its steps (timer off, read the window, count, one job, detector, timer on) is kept in
// one place.
#include "tick_cycle.h"

#include "line_words.h"
#include "device_path.h"
#include "port_failure.h"
#include "sensor_profiles.h"

#include <chrono>
#include <thread>
#include <utility>

namespace {

constexpr uint8_t TicksPerPoll = 10;

// A list without a selection (-1) must not wrap into a valid index, so anything outside a
// byte becomes 255, which no list holds.
uint8_t IndexByte(int index)
{
    return index >= 0 && index <= 0xFF ? static_cast<uint8_t>(index) : 0xFF;
}

}  // namespace

TickCycle::TickCycle(CycleWindow& window, Sleeper sleeper)
    : window(window)
    , sleeper(std::move(sleeper))
{
}

void TickCycle::UseInterrupt(const LineInterrupt& interrupt)
{
    port.SetInterrupt(&interrupt);
    // After an interrupted pause the next request is refused at once, so nothing more waits.
    sleeper = [&interrupt](unsigned milliseconds) { interrupt.Sleep(milliseconds); };
}

TickResult TickCycle::TimerComandTimer()
{
    result = {};
    window.SetTimerEnabled(false);
    // An exception that escapes is shown by the application, and the ticks must go on after
    // it as after any other failure; the window may throw as well, so it is re-armed here
    // rather than in a destructor.
    try {
        Tick();
    } catch (...) {
        window.SetTimerEnabled(true);
        throw;
    }
    window.SetTimerEnabled(true);
    return std::move(result);
}

void TickCycle::Tick()
{
    const Selections s = ReadSelections();
    const std::string path = PortPath(s.portName);

    // At or past ten, so a count set from outside can never skip the poll forever.
    if (++tickCount >= TicksPerPoll) {
        commandFlags |= PollDue;
        tickCount = 0;
    }

    bool ok = true;
    if (commandFlags & SetRequested)
        ok = ChangeParameters(s, path);
    else if (commandFlags & PollDue)
        ok = Poll(s, path);

    Detect(ok);
}

TickCycle::Selections TickCycle::ReadSelections()
{
    Selections s;
    s.portName = window.PortNameText();
    s.baudIndex = IndexByte(window.BaudrateIndex());
    s.baudNewIndex = IndexByte(window.BaudrateNewIndex());
    s.parityIndex = IndexByte(window.ParityIndex());
    s.parityNewIndex = IndexByte(window.ParityNewIndex());
    s.address = static_cast<uint16_t>(window.AddressValue());
    s.addressNew = static_cast<uint16_t>(window.AddressNewValue());
    return s;
}

bool TickCycle::OpenAndConfigure(const Selections& s, const std::string& path, std::string& reason)
{
    // Checked before the device is touched: an index outside its list has no line setting.
    if (s.baudIndex >= BaudRates.size() || s.parityIndex >= ParityCodes.size()) {
        reason = NoSelectionReason;
        return false;
    }
    if (!port.Open(OpenablePath(path).c_str())) {
        reason = OpenFailureReason(port.OpenError());
        return false;
    }
    if (!port.Configure(BaudRates[s.baudIndex], ParityCodes[s.parityIndex])) {
        reason = ConfigureFailureReason;
        return false;
    }
    // Parity and framing errors are told from here on, none from before this tick.
    port.MarkInputErrors();
    return true;
}

std::string TickCycle::FailureWords(const Selections& s, uint16_t address) const
{
    // Only reached after OpenAndConfigure, which has checked both indexes.
    return LineWords(master.Diagnosis(), {static_cast<uint8_t>(address), BaudRates[s.baudIndex],
                                        ParityNames[s.parityIndex]});
}

// Five failed ticks are forgiven after a good poll; after that every failed tick tries the
// other profile, until a port that never opens leaves the choice open (0).
void TickCycle::Detect(bool ok)
{
    if (ok)
        return;
    if (presenceCount > 0) {
        --presenceCount;
        return;
    }
    sensorProfile = sensorProfile == 1 ? 2 : sensorProfile == 2 ? 1 : 0;
}

void TickCycle::UseProfile(uint8_t profile)
{
    const bool known = profile == 1 || profile == 2;
    sensorProfile = known ? profile : 0;
    presenceCount = known ? PresenceAfterGoodPoll : 0;
}

bool TickCycle::Interrupted() const
{
    const LineInterrupt* interrupt = port.Interrupt();
    return interrupt != nullptr && interrupt->Raised();
}

void TickCycle::Pause(unsigned milliseconds)
{
    if (sleeper)
        sleeper(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
