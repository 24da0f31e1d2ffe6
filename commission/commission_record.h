// The record of a commissioning run: one CSV row per sensor, on the disk as soon as the row
// is complete, so that whatever happens to the PC afterwards the sensors already done are
// known. A record opened again continues: the addresses it gave out are not given again.
#pragma once

#include "commission_plan.h"
#include "measurement_text.h"
#include "reading_values.h"

#include <array>
#include <chrono>
#include <set>
#include <string>

inline constexpr const char* VerifiedResult = "verified";

struct SensorRow {
    std::string time;  // ISO 8601 with the zone
    std::string port;
    std::string label;
    int profile = 0;  // 0 when the sensor was never identified
    SensorSettings arrival{};
    SensorSettings target{};
    // VerifiedResult, or the step that failed and why.
    std::string result;
    std::array<std::string, 3> values{};  // the first reading at the new settings
    std::string version;
    // How long its reply took at the new settings, kept for the line checks of the sensors
    // after it; not written to the file.
    std::chrono::milliseconds replyTime{0};
    bool Verified() const { return result == VerifiedResult; }
};

class CommissionRecord {
public:
    // Reads an existing record, or notes that path is to be a new one. False, with the reason
    // in words, when the file cannot be read or is not such a record, which is then left
    // untouched.
    bool Open(const std::string& path, std::string& error);

    // The addresses verified rows gave out.
    const std::set<int>& GivenOut() const { return givenOut; }
    const std::string& Path() const { return path; }

    // Writes the record with the row added, flushed to the disk. False with the reason in
    // words; the file then still holds every row before this one.
    bool Add(const SensorRow& row, std::string& error);
    // Writes the record again as it is (a new one gets its header): before anything is
    // written to a sensor, so a record that can no longer be written stops the run while the
    // sensor is still untouched.
    bool Rewrite(std::string& error);

private:
    bool Replace(std::string next, std::string& error);

    std::string path;
    std::string text;  // the file's contents as last written or read
    std::set<int> givenOut;
};
