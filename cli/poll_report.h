// One poll as the program reports it: the window's text after its profile, or as a JSON
// object with the values as numbers and the registers they came from.
#pragma once

#include "sensor_look.h"

#include <string>

// What a poll puts on standard output: its text, one JSON object, or nothing (standard
// output carries the record of readings).
enum class PollOutput { Text, Json, ErrorsOnly };

// Prints the outcome of the poll just made: stdout for a reading, stderr for a failure,
// and as Json one object on stdout in every case, carrying time when it is not empty.
void ReportPoll(LookOutcome outcome, const CommandCycle& command, PollOutput output,
                const std::string& time = "");

// Whether the poll answered every request of its profile; a profile 1 sensor that answers
// only the first gives one value of three.
bool PollComplete(const TickResult& poll);
