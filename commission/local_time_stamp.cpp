// The offset is the local calendar time read as if it were UTC, minus the instant itself:
// standard C and <chrono> alone, the same on every system (strftime's %z is not, on
// Windows).
#include "local_time_stamp.h"

#include "local_calendar.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

std::string LocalTimeStamp(std::chrono::system_clock::time_point at, StampDigits digits)
{
    using namespace std::chrono;
    // to_time_t may round to the nearer second; the milliseconds count from the one below.
    const auto whole = floor<std::chrono::seconds>(at);
    const std::time_t seconds = system_clock::to_time_t(whole);
    std::tm t{};
    if (!LocalCalendar(seconds, t))
        return "";
    const sys_days day{year{t.tm_year + 1900} / (t.tm_mon + 1) / t.tm_mday};
    const sys_seconds asIfUtc = day + hours{t.tm_hour} + minutes{t.tm_min} + std::chrono::seconds{t.tm_sec};
    const int offset = static_cast<int>(
        static_cast<long>(duration_cast<minutes>(asIfUtc - time_point_cast<std::chrono::seconds>(
                                                                   system_clock::from_time_t(seconds)))
                              .count()));
    char fraction[16] = "";
    if (digits == StampDigits::Milliseconds)
        std::snprintf(fraction, sizeof fraction, ".%03d",
                      static_cast<int>(duration_cast<milliseconds>(at - whole).count()));
    char text[64];
    // Offsets lie within a day, so the hours take two digits.
    const int magnitude = std::abs(offset) % (24 * 60);
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%s%c%02d:%02d", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, fraction,
                  offset < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
    return text;
}
