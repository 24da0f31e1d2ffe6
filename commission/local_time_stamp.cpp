// The offset is the local calendar time read as if it were UTC, minus the instant itself:
// standard C and <chrono> alone, the same on every system (strftime's %z is not, on
// Windows).
#include "local_time_stamp.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

std::string LocalTimeStamp(std::chrono::system_clock::time_point at)
{
    using namespace std::chrono;
    const std::time_t seconds = system_clock::to_time_t(at);
    const std::tm* local = std::localtime(&seconds);
    if (local == nullptr)
        return "";
    const std::tm t = *local;
    const sys_days day{year{t.tm_year + 1900} / (t.tm_mon + 1) / t.tm_mday};
    const sys_seconds asIfUtc = day + hours{t.tm_hour} + minutes{t.tm_min} + std::chrono::seconds{t.tm_sec};
    const int offset = static_cast<int>(
        static_cast<long>(duration_cast<minutes>(asIfUtc - time_point_cast<std::chrono::seconds>(
                                                                   system_clock::from_time_t(seconds)))
                              .count()));
    char text[64];
    // Offsets lie within a day, so the hours take two digits.
    const int magnitude = std::abs(offset) % (24 * 60);
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, offset < 0 ? '-' : '+',
                  magnitude / 60, magnitude % 60);
    return text;
}
