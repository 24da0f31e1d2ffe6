// What the poll and the change share: opening the port with a sensor's settings, the words of
// a failed exchange, and the pauses that an interrupt cuts short.
#include "sensor_line.h"

#include "device_path.h"
#include "line_words.h"
#include "port_failure.h"
#include "sensor_profiles.h"

#include <chrono>
#include <thread>
#include <utility>

namespace {

// A list without a selection (-1) must not wrap into a valid index, so anything outside a
// byte becomes 255, which no list holds.
uint8_t IndexByte(int index)
{
    return index >= 0 && index <= 0xFF ? static_cast<uint8_t>(index) : 0xFF;
}

}  // namespace

SensorLine::SensorLine(Sleeper sleeper)
    : sleeper(std::move(sleeper))
{
}

void SensorLine::UseInterrupt(const LineInterrupt& interrupt)
{
    port.SetInterrupt(&interrupt);
    // After an interrupted pause the next request is refused at once, so nothing more waits.
    sleeper = [&interrupt](unsigned milliseconds) { interrupt.Sleep(milliseconds); };
}

SensorLine::Widths SensorLine::WidthsOf(const SensorSettings& settings)
{
    return {IndexByte(settings.baudIndex), IndexByte(settings.parityIndex),
            static_cast<uint16_t>(settings.address)};
}

bool SensorLine::OpenAndConfigure(const Widths& at, const std::string& path, std::string& reason)
{
    // Checked before the device is touched: an index outside its list has no line setting.
    if (at.baudIndex >= BaudRates.size() || at.parityIndex >= ParityCodes.size()) {
        reason = NoSelectionReason;
        return false;
    }
    if (!port.Open(OpenablePath(path).c_str())) {
        reason = OpenFailureReason(port);
        return false;
    }
    if (!port.Configure(BaudRates[at.baudIndex], ParityCodes[at.parityIndex])) {
        // A server that refused or never acknowledged a setting says which in its own words.
        reason = PortFailureReason(port);
        return false;
    }
    // Parity and framing errors are told from here on, none from before this exchange.
    port.MarkInputErrors();
    return true;
}

std::string SensorLine::FailureWords(const Widths& at, uint16_t address) const
{
    // "No reply" would send the technician to the sensor's wiring; the connection went.
    if (port.IsNetwork() && port.LineGone())
        return port.NetworkProblem();
    // Only reached after OpenAndConfigure, which has checked both indexes.
    return LineWords(
        master.Diagnosis(),
        {static_cast<uint8_t>(address), BaudRates[at.baudIndex], ParityNames[at.parityIndex]});
}

bool SensorLine::Interrupted() const
{
    const LineInterrupt* interrupt = port.Interrupt();
    return interrupt != nullptr && interrupt->Raised();
}

void SensorLine::Pause(unsigned milliseconds)
{
    if (sleeper)
        sleeper(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
