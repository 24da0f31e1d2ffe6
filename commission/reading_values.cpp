// The values as both records keep them, apart from the display, which follows the locale.
#include "reading_values.h"

#include "sensor_profiles.h"

std::array<std::string, 3> ReadingValues(int profile, const MeasurementSlots& slots, int answered)
{
    std::array<std::string, 3> values{};
    for (int i = 0; i < 3; ++i) {
        if (profile == 2 && answered > 0)
            values[i] = FormatFixed(slots[i] * 0.01, 2, ".");
        else if (profile == 1 && i < answered)
            values[i] = FormatFixed(SingleFromSlots(slots[2 * i], slots[2 * i + 1]), 3, ".");
    }
    return values;
}
