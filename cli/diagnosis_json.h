// What a failed exchange saw, as the JSON object failed polls and steps carry, so a script
// can act on the cause without parsing the words.
#pragma once

#include "line_diagnosis.h"

#include <nlohmann/json.hpp>

#include <string>

nlohmann::ordered_json DiagnosisJson(const LineDiagnosis& diagnosis, const std::string& words);
