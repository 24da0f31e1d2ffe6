// The colours text is drawn in: a poll's green or red measurement, the trend's series.
#pragma once

#include <cstdint>

struct TextColour {
    uint8_t red, green, blue;
    bool operator==(const TextColour&) const = default;
};
inline constexpr TextColour MeasurementGreen{0, 128, 0};
inline constexpr TextColour MeasurementRed{255, 0, 0};
