// The local calendar time of an instant, safe from any thread: the record of readings takes
// its time on the line's thread while the window's thread may read the clock as well, and
// std::localtime keeps its result in one buffer for the whole program.
#pragma once

#include <ctime>

// False when the system cannot say (a time before its epoch on some systems).
bool LocalCalendar(std::time_t at, std::tm& local);
