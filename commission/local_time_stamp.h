// The record's time: the PC's local time with its offset from UTC, so a row reads as the
// technician's clock did and still names one instant, e.g. 2026-12-13T08:15:02+01:00.
#pragma once

#include <chrono>
#include <string>

// A row a second or more often tells its rows apart by the milliseconds:
// 2026-12-13T08:15:02.250+01:00.
enum class StampDigits { Seconds, Milliseconds };

// From any thread.
std::string LocalTimeStamp(std::chrono::system_clock::time_point at,
                           StampDigits digits = StampDigits::Seconds);
