// One probe per known sensor: a confirmation only when something answered, and the slow pass
// only when bytes turned up that no probe asked for.
#include "known_sensor_check.h"

#include "device_path.h"
#include "line_interrupt.h"
#include "open_port_scope.h"
#include "search_order.h"
#include "sensor_profiles.h"

namespace {

using Clock = std::chrono::steady_clock;
using ProbeReply = ModbusRtuMaster::ProbeReply;

class KnownProbes {
public:
    KnownProbes(LinePort& port, ModbusRtuMaster& master, const std::atomic<bool>& stop)
        : port(port)
        , master(master)
        , stop(stop)
    {
    }

    // Asks each sensor, for its own answer time or for the full one; late notes bytes that
    // came unasked.
    SearchEnd Pass(const std::vector<KnownSensor>& known, bool full, bool& late,
                   std::optional<SensorSettings>& answering);
    // Whether anything arrives within the wait after the last probe.
    bool HeardAfter(std::chrono::milliseconds wait);

private:
    bool Tune(const SensorSettings& at);
    ProbeReply Probe(const KnownSensor& sensor, std::chrono::milliseconds answerTime);
    bool Stopped() const
    {
        return stop.load() || (port.Interrupt() != nullptr && port.Interrupt()->Raised());
    }

    LinePort& port;
    ModbusRtuMaster& master;
    const std::atomic<bool>& stop;
    int baudIndex = -1;
    int parityIndex = -1;
    Clock::time_point quietSince{};
};

bool KnownProbes::Tune(const SensorSettings& at)
{
    if (at.baudIndex == baudIndex && at.parityIndex == parityIndex)
        return true;
    baudIndex = parityIndex = -1;
    if (!port.Configure(BaudRates[at.baudIndex], ParityCodes[at.parityIndex]) ||
        !port.CheckInputFraming(true))
        return false;
    baudIndex = at.baudIndex;
    parityIndex = at.parityIndex;
    quietSince = Clock::now();
    return true;
}

ProbeReply KnownProbes::Probe(const KnownSensor& sensor, std::chrono::milliseconds answerTime)
{
    if (!port.AwaitSilence(FrameGap(baudIndex, parityIndex), quietSince))
        return ProbeReply::LineFailed;
    const MeasurementMap& map = sensor.profile == 2 ? Profile2Measurements : Profile1Measurements;
    const ProbeReply reply =
        master.ProbeInputRegisters(static_cast<uint8_t>(sensor.at.address), map.firstRegister,
                                   map.registersPerRequest, static_cast<unsigned>(answerTime.count()));
    quietSince = Clock::now();
    // Silent for the whole answer time, which is the gap the next request needs.
    if (reply == ProbeReply::Silent)
        quietSince -= answerTime;
    return reply;
}

SearchEnd KnownProbes::Pass(const std::vector<KnownSensor>& known, bool full, bool& late,
                           std::optional<SensorSettings>& answering)
{
    for (const KnownSensor& sensor : known) {
        if (Stopped())
            return SearchEnd::Stopped;
        if (!Tune(sensor.at))
            return port.LineGone() ? SearchEnd::PortGone : SearchEnd::OpenFailed;
        ProbeReply reply = Probe(sensor, full ? FullAnswerTime : sensor.answerTime);
        // Bytes from another address: a reply later than its wait, or a device unknown here.
        late = late || (reply == ProbeReply::Silent && master.Diagnosis().strayBytes > 0);
        // A second probe keeps a stray byte with the address from counting, as the search's.
        if (reply == ProbeReply::Answered || reply == ProbeReply::Garbled)
            reply = Probe(sensor, FullAnswerTime);
        // An interrupt fails the port's waits as an unplugged adapter does.
        if (Stopped())
            return SearchEnd::Stopped;
        if (reply == ProbeReply::LineFailed)
            return SearchEnd::PortGone;
        if (reply != ProbeReply::Silent) {
            answering = sensor.at;
            return SearchEnd::Found;
        }
    }
    return SearchEnd::NothingFound;
}

bool KnownProbes::HeardAfter(std::chrono::milliseconds wait)
{
    PortTimeouts limits = port.Timeouts();
    limits.readTotalMultiplier = 0;
    limits.readTotalConstant = static_cast<unsigned>(wait.count());
    uint8_t byte[64];
    return port.ReadArrived(byte, static_cast<int>(sizeof byte), limits) > 0;
}

}  // namespace

SearchEnd CheckKnownSensors(LinePort& port, ModbusRtuMaster& master, const std::string& path,
                            const std::vector<KnownSensor>& known, const std::atomic<bool>& stop,
                            std::optional<SensorSettings>& answering)
{
    if (known.empty())
        return SearchEnd::NothingFound;
    const OpenPortScope open(port);
    if (!port.Open(OpenablePath(path).c_str()))
        return SearchEnd::OpenFailed;
    KnownProbes probes(port, master, stop);
    bool late = false;
    SearchEnd end = probes.Pass(known, false, late, answering);
    // The last one's late reply would come after every probe: a moment's listen catches it.
    if (end == SearchEnd::NothingFound && (late || probes.HeardAfter(ModbusRtuMaster::EchoMargin)))
        end = probes.Pass(known, true, late, answering);
    return end;
}
