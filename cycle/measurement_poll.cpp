// The poll: one look at the sensor's measurements with the current line settings, shown
// at once; it is also the only proof of a present sensor the detector trusts.
#include "tick_cycle.h"

#include "measurement_read.h"
#include "measurement_text.h"
#include "open_port_scope.h"
#include "sensor_profiles.h"

bool TickCycle::Poll(const Selections& s, const std::string& path)
{
    commandFlags &= static_cast<uint8_t>(~PollDue);

    // A poll shows no box: why it found no sensor goes beneath the measurement.
    std::string reason;
    bool ok = false;
    bool exchanged = false;
    std::string text;
    {
        const OpenPortScope open(port);
        ok = OpenAndConfigure(s, path, reason);
        exchanged = ok;
        if (ok) {
            if (sensorProfile != 1 && sensorProfile != 2)
                sensorProfile = 1;
            const MeasurementMap& map =
                sensorProfile == 2 ? Profile2Measurements : Profile1Measurements;
            MeasurementSlots slots{};
            const int answered = ReadMeasurements(master, static_cast<uint8_t>(s.address), map,
                                                  slots, [this](unsigned ms) { Pause(ms); });
            // What arrived before a later request failed is still a live sensor's reading.
            ok = answered > 0;
            if (ok) {
                text = MeasurementText(sensorProfile, slots, answered, LocaleDecimalSeparator());
                result.profile = sensorProfile;
                result.registers = slots;
                result.requestsAnswered = answered;
                window.PollRegisters(sensorProfile, slots, answered);
            }
        }
        if (exchanged && !ok)
            reason = FailureWords(s, s.address);
    }

    result.polled = true;
    result.answered = ok;
    result.diagnosis = ok ? "" : reason;
    result.measurement = ok ? text : "No sensor";
    window.SetDiagnosis(ok ? "" : reason);
    if (ok) {
        window.SetMeasurement(text, MeasurementGreen);
        presenceCount = PresenceAfterGoodPoll;
    } else {
        if (exchanged) {
            result.pollFailure = master.Diagnosis();
            window.LineFailure(master.Diagnosis());
        }
        window.SetMeasurement("No sensor", MeasurementRed);
    }
    return ok;
}
