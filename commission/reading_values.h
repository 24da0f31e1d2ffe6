// A reading's three values as text for a file: a point for the decimal separator whatever the
// locale, so a German PC's commas never split a CSV field, and the display's decimals.
#pragma once

#include "measurement_text.h"

#include <array>
#include <string>

// Empty where a request was not answered.
std::array<std::string, 3> ReadingValues(int profile, const MeasurementSlots& slots, int answered);
