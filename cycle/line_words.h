// Why an exchange with the sensor failed, in the words the window shows beneath "No sensor"
// and in a failed step's box, and the command line prints: each cause points at its remedy.
#pragma once

#include "line_diagnosis.h"

#include <cstdint>
#include <string>

// The line settings the exchange ran with, for the words about silence.
struct LineSettingsText {
    unsigned address;
    uint32_t baud;
    const char* parityName;
};

// Empty for a transaction that succeeded.
std::string LineWords(const LineDiagnosis& diagnosis, const LineSettingsText& settings);
