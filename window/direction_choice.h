// The main window's choice of who turns the line around, and the short words beside it that
// say which way the port went: the list's rows are the two choices in order, and the words
// only ever speak of an open the present choice made.
#pragma once

#include "line_direction.h"

#include <string>

// The choice at a row of the direction list; the adapter's for any row but RTS's.
LineDirection DirectionAt(int index);

// The words beside the list: empty for the adapter's own direction and until a port opened
// with RTS chosen has told how it went.
std::string DirectionStatus(LineDirection chosen, DirectionWay inUse);
