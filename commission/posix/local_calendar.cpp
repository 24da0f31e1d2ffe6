// localtime_r fills the caller's own tm.
#include "local_calendar.h"

bool LocalCalendar(std::time_t at, std::tm& local)
{
    return localtime_r(&at, &local) != nullptr;
}
