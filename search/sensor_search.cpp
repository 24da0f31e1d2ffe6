// The sweep: guess after guess, a probe each, confirmed before anything is reported, and a
// second sweep with the other profile's request when the first finds nothing, for sensors
// that stay silent on registers they do not have.
#include "sensor_search.h"

#include "device_path.h"
#include "line_interrupt.h"
#include "measurement_read.h"
#include "open_port_scope.h"
#include "search_order.h"
#include "search_text.h"
#include "sensor_profiles.h"

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using ProbeReply = ModbusRtuMaster::ProbeReply;

enum class Outcome { Nothing, Found, Gone };

bool Interrupted(const LinePort& port)
{
    return port.Interrupt() != nullptr && port.Interrupt()->Raised();
}

// One run's state; the search object itself keeps only what outlives a run.
class Sweep {
public:
    Sweep(LinePort& port, ModbusRtuMaster& master, const SearchSettings& settings,
          const SensorSearch::Found& found)
        : port(port)
        , master(master)
        , settings(settings)
        , found(found)
    {
    }

    Outcome TryGuess(const SensorSettings& guess, const MeasurementMap& request);
    int DevicesFound() const { return static_cast<int>(reported.size()); }

private:
    bool Tune(int baudIndex, int parityIndex);
    ProbeReply Probe(int address, const MeasurementMap& request);
    // Two probes in a row; the second keeps a stray byte or a late reply from counting.
    ProbeReply Confirmed(int address, const MeasurementMap& request);
    // Tunes the line to the guess and probes it twice; Silent when the settings do not take.
    ProbeReply ProbeAt(const SensorSettings& guess, const MeasurementMap& request);
    void Identify(const SensorSettings& guess);
    bool Reported(const SensorSettings& guess) const;

    LinePort& port;
    ModbusRtuMaster& master;
    const SearchSettings& settings;
    const SensorSearch::Found& found;
    int baudIndex = -1;  // what the port is configured with; -1 before the first guess
    int parityIndex = -1;
    Clock::time_point quietSince{};
    std::vector<SensorSettings> reported;
};

bool Sweep::Tune(int baud, int parity)
{
    if (baud == baudIndex && parity == parityIndex)
        return true;
    baudIndex = parityIndex = -1;
    if (!port.Configure(BaudRates[baud], ParityCodes[parity]) || !port.CheckInputFraming(true))
        return false;
    baudIndex = baud;
    parityIndex = parity;
    // Whatever is on its way was sent at the old settings.
    quietSince = Clock::now();
    return true;
}

ProbeReply Sweep::Probe(int address, const MeasurementMap& request)
{
    if (!port.AwaitSilence(FrameGap(baudIndex, parityIndex), quietSince))
        return ProbeReply::LineFailed;
    const ProbeReply reply =
        master.ProbeInputRegisters(static_cast<uint8_t>(address), request.firstRegister,
                                 request.registersPerRequest, settings.answerMilliseconds);
    // A silent probe has heard nothing for the whole answer time, which already is the gap the
    // next request needs at every speed but the slowest with the shortest answer times. (Noise
    // it skipped could be more recent; too rare to cost every probe a wait.)
    quietSince = Clock::now();
    if (reply == ProbeReply::Silent)
        quietSince -= std::chrono::milliseconds(settings.answerMilliseconds);
    return reply;
}

ProbeReply Sweep::Confirmed(int address, const MeasurementMap& request)
{
    const ProbeReply first = Probe(address, request);
    if (first == ProbeReply::Silent || first == ProbeReply::LineFailed)
        return first;
    const ProbeReply second = Probe(address, request);
    if (second == ProbeReply::Silent || second == ProbeReply::LineFailed)
        return second;
    return first == ProbeReply::Answered && second == ProbeReply::Answered ? ProbeReply::Answered
                                                                           : ProbeReply::Garbled;
}

bool Sweep::Reported(const SensorSettings& guess) const
{
    for (const SensorSettings& r : reported) {
        if (r == guess)
            return true;
    }
    return false;
}

ProbeReply Sweep::ProbeAt(const SensorSettings& guess, const MeasurementMap& request)
{
    if (!Tune(guess.baudIndex, guess.parityIndex))
        return port.LineGone() ? ProbeReply::LineFailed : ProbeReply::Silent;
    return Confirmed(guess.address, request);
}

Outcome Sweep::TryGuess(const SensorSettings& guess, const MeasurementMap& request)
{
    if (Reported(guess))
        return Outcome::Nothing;
    const ProbeReply reply = ProbeAt(guess, request);
    if (reply == ProbeReply::Answered) {
        Identify(guess);
        return Outcome::Found;
    }
    if (reply != ProbeReply::Garbled)
        return reply == ProbeReply::LineFailed ? Outcome::Gone : Outcome::Nothing;
    // Replies that begin with the address and keep failing are either two devices talking at
    // once or one device at another parity whose bytes partly fail the parity check. The
    // latter answers cleanly at its own parity.
    for (int parity : {0, 1, 2}) {
        const SensorSettings other{guess.address, guess.baudIndex, parity};
        if (parity == guess.parityIndex)
            continue;
        if (Reported(other))
            return Outcome::Nothing;
        const ProbeReply atOther = ProbeAt(other, request);
        if (atOther == ProbeReply::LineFailed)
            return Outcome::Gone;
        if (atOther == ProbeReply::Answered) {
            Identify(other);
            return Outcome::Found;
        }
    }
    reported.push_back(guess);
    found({guess, 0, true, SeveralDevicesText(guess.address, guess.baudIndex, guess.parityIndex)});
    return Outcome::Found;
}

// The poll's own reads, profile 1 first as the detector starts, so what is listed is what
// the window will show once the device is used.
void Sweep::Identify(const SensorSettings& guess)
{
    // The poll's pauses end with the port's waits, so closing the window or Ctrl-C does not
    // wait out a pause of the identification.
    const auto pause = [this](unsigned ms) {
        if (const LineInterrupt* interrupt = port.Interrupt())
            interrupt->Sleep(ms);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    };
    const auto slave = static_cast<uint8_t>(guess.address);
    MeasurementSlots slots{};
    int profile = 1;
    int answered = ReadMeasurements(master, slave, Profile1Measurements, slots, pause);
    if (answered == 0) {
        profile = 2;
        answered = ReadMeasurements(master, slave, Profile2Measurements, slots, pause);
    }
    if (answered == 0)
        profile = 0;
    if (Interrupted(port))
        return;
    quietSince = Clock::now();
    reported.push_back(guess);
    found({guess, profile, false,
           DeviceText(guess.address, guess.baudIndex, guess.parityIndex, profile, slots, answered),
           slots, answered});
}

}  // namespace

SensorSearch::SensorSearch(LinePort& port, ModbusRtuMaster& master)
    : port(port)
    , master(master)
{
}

SearchEnd SensorSearch::Run(const SearchSettings& settings, const std::atomic<bool>& stop,
                            const Progress& progress, const Found& found)
{
    openError = 0;
    const OpenPortScope open(port);
    if (!port.Open(OpenablePath(settings.path).c_str())) {
        openError = port.OpenError();
        return SearchEnd::OpenFailed;
    }
    const std::vector<SensorSettings> order =
        SearchOrder(settings.first, settings.space);
    // secondsAfter[i]: the probes from guess i to the end of a sweep.
    std::vector<double> secondsAfter(order.size() + 1, 0.0);
    for (size_t i = order.size(); i-- > 0;)
        secondsAfter[i] = secondsAfter[i + 1] + ProbeSeconds(order[i], settings.answerMilliseconds);

    Sweep sweep(port, master, settings, found);
    const auto sweepLength = static_cast<long>(order.size());
    long done = 0;
    SearchEnd end = SearchEnd::NothingFound;
    for (int pass = 0; pass < 2 && end == SearchEnd::NothingFound; ++pass) {
        const MeasurementMap& request = pass == 0 ? Profile1Measurements : Profile2Measurements;
        for (size_t i = 0; i < order.size(); ++i) {
            if (stop.load() || Interrupted(port)) {
                end = SearchEnd::Stopped;
                break;
            }
            // The second sweep is planned only as long as the first has found nothing.
            const bool secondPlanned = pass == 0 && sweep.DevicesFound() == 0;
            if (progress) {
                progress({done, secondPlanned ? 2 * sweepLength : (pass + 1) * sweepLength,
                          order[i], secondsAfter[i] + (secondPlanned ? secondsAfter[0] : 0.0)});
            }
            const Outcome outcome = sweep.TryGuess(order[i], request);
            ++done;
            // An interrupt fails the port's waits as an unplugged adapter does, and cuts an
            // identification short: neither is what the line says.
            if (Interrupted(port)) {
                end = SearchEnd::Stopped;
                break;
            }
            if (outcome == Outcome::Gone) {
                end = SearchEnd::PortGone;
                break;
            }
            if (outcome == Outcome::Found && !settings.keepSearching) {
                end = SearchEnd::Found;
                break;
            }
        }
        if (end == SearchEnd::NothingFound && sweep.DevicesFound() > 0)
            end = SearchEnd::Found;
    }
    return end;
}
