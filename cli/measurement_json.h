// The registers of a poll as numbers for a script: read and find report a sensor's
// measurements in the same two arrays.
#pragma once

#include "measurement_text.h"

#include <nlohmann/json.hpp>

#include <cstdint>

// One number per value the window's text shows, in the sensor's units.
nlohmann::ordered_json MeasurementValues(uint8_t profile, const MeasurementSlots& slots,
                                         int requestsAnswered);

// The register words in the order they were read.
nlohmann::ordered_json MeasurementRegisters(uint8_t profile, const MeasurementSlots& slots,
                                            int requestsAnswered);

// Whether every request of the profile's poll was answered.
bool MeasurementComplete(uint8_t profile, int requestsAnswered);
