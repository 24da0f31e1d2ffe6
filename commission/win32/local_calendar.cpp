// The C runtime's localtime_s fills the caller's own tm (its arguments in the opposite order
// to C11's), and returns 0 on success.
#include "local_calendar.h"

bool LocalCalendar(std::time_t at, std::tm& local)
{
    return localtime_s(&local, &at) == 0;
}
