// Profile 1 values are singles: printed through the shortest text that gives back the same
// single, a value the sensor holds as 0.1f reads 0.1 in JSON rather than 0.10000000149.
#include "measurement_json.h"

#include "sensor_profiles.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace {

double ShortestDouble(float value)
{
    if (!std::isfinite(value))
        return value;
    char text[32];
    const auto printed = std::to_chars(text, text + sizeof text, value);
    double shortest = value;
    std::from_chars(text, printed.ptr, shortest);
    return shortest;
}

const MeasurementMap& MapOf(uint8_t profile)
{
    return profile == 2 ? Profile2Measurements : Profile1Measurements;
}

}  // namespace

nlohmann::ordered_json MeasurementValues(uint8_t profile, const MeasurementSlots& slots,
                                         int requestsAnswered)
{
    nlohmann::ordered_json values = nlohmann::ordered_json::array();
    if (requestsAnswered == 0)
        return values;
    if (profile == 2) {
        // Register 3 is read but is no measurement.
        for (int i = 0; i < 3; ++i)
            values.push_back(slots[i] / 100.0);
        return values;
    }
    for (int r = 0; r < requestsAnswered; ++r)
        values.push_back(ShortestDouble(SingleFromSlots(slots[2 * r], slots[2 * r + 1])));
    return values;
}

nlohmann::ordered_json MeasurementRegisters(uint8_t profile, const MeasurementSlots& slots,
                                            int requestsAnswered)
{
    const int count = requestsAnswered * MapOf(profile).registersPerRequest;
    return nlohmann::ordered_json(std::vector<uint16_t>(slots.begin(), slots.begin() + count));
}

bool MeasurementComplete(uint8_t profile, int requestsAnswered)
{
    return requestsAnswered >= MapOf(profile).requestsPerPoll;
}
