// The poll: one look at the sensor's measurements with the given line settings; it is also
// the only proof of a present sensor the detector trusts.
#include "sensor_line.h"

#include "measurement_read.h"
#include "measurement_text.h"
#include "network_line_words.h"
#include "open_port_scope.h"
#include "port_path.h"
#include "sensor_profiles.h"

TickResult SensorLine::Poll(const std::string& portName, const SensorSettings& at, uint8_t profile)
{
    const Widths s = WidthsOf(at);
    TickResult result;
    result.profileAfter = profile;
    result.polled = true;

    // A poll shows no box: why it found no sensor goes beneath the measurement.
    std::string reason;
    bool ok = false;
    bool exchanged = false;
    std::string text;
    {
        const OpenPortScope open(port);
        ok = OpenAndConfigure(s, PortPath(portName), reason);
        exchanged = ok;
        if (ok) {
            if (profile != 1 && profile != 2)
                profile = 1;
            result.profileAfter = profile;
            const MeasurementMap& map = profile == 2 ? Profile2Measurements : Profile1Measurements;
            MeasurementSlots slots{};
            const int answered = ReadMeasurements(master, static_cast<uint8_t>(s.address), map,
                                                  slots, [this](unsigned ms) { Pause(ms); });
            // What arrived before a later request failed is still a live sensor's reading.
            ok = answered > 0;
            if (ok) {
                text = MeasurementText(profile, slots, answered, LocaleDecimalSeparator());
                result.lineNote = NetworkLineWords(port, at);
                result.profile = profile;
                result.registers = slots;
                result.requestsAnswered = answered;
            }
        }
        if (exchanged && !ok)
            reason = FailureWords(s, s.address);
    }

    result.answered = ok;
    result.diagnosis = ok ? "" : reason;
    result.measurement = ok ? text : "No sensor";
    if (!ok && exchanged)
        result.pollFailure = master.Diagnosis();
    return result;
}
