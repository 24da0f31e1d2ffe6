// What a commissioning run is to do, fixed before the first sensor: the settings the sensors
// arrive with, the addresses they leave with, and the line's new speed and parity. Checked as
// a whole before anything goes on the line, since a plan that repeats an address gives two
// sensors one address, found only once the line is assembled.
#pragma once

#include "line_direction.h"
#include "sensor_settings.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

// "Address 11, 19200 baud, None parity" without the capital, for sentences.
std::string SettingsWords(const SensorSettings& settings);

struct CommissionPlan {
    std::string portName{};
    // The settings every sensor arrives with from stock, unless searchEach: then the sensor
    // search finds each one's, whatever they are.
    SensorSettings arrival{};
    bool searchEach = false;
    // The addresses given out in order: this list, or when it is empty firstAddress, then
    // every step further.
    std::vector<int> addresses{};
    int firstAddress = 1;
    int step = 1;
    // Sensors to commission (verified or skipped); none: until stopped or the addresses run out.
    std::optional<int> count{};
    int newBaudIndex = 3;
    int newParityIndex = 1;
    // Who turns the line around while the run uses it.
    LineDirection direction = LineDirection::Adapter;
    // What the record's version column says, such as "tarnwell-cli 0.1.0".
    std::string toolVersion{};
};

// Why the plan cannot run, in one sentence; empty when it can. recorded holds the addresses
// an existing record has already given out.
std::string PlanProblem(const CommissionPlan& plan, const std::set<int>& recorded);

// The addresses still to give out, in order: with first and step, those after the highest one
// recorded; with a list, the list. Only call once PlanProblem is empty.
std::vector<int> PlannedAddresses(const CommissionPlan& plan, const std::set<int>& recorded);
