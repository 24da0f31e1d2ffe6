// The record's time: the PC's local time with its offset from UTC, so a row reads as the
// technician's clock did and still names one instant, e.g. 2026-12-13T08:15:02+01:00.
#pragma once

#include <chrono>
#include <string>

// Only from one thread at a time: the C library's local time has one buffer.
std::string LocalTimeStamp(std::chrono::system_clock::time_point at);
