// The words for the line's direction, shared by the command line and both windows.
#include "line_direction.h"

// The Adapter case falls out of the switch to the closing sentence, so Adapter and any value
// outside the enum both get the automatic-direction words.
const char* DirectionWords(DirectionWay way)
{
    switch (way) {
    case DirectionWay::DriverRts:
        return "Direction: RTS raised while sending, by the driver.";
    case DirectionWay::TimedRts:
        return "Direction: RTS raised while sending, timed by this program (the driver cannot "
               "do it).";
    case DirectionWay::RtsMissing:
        return "Direction: RTS was asked for, but this port has no RTS line this program can "
               "set; the requests go out without it.";
    case DirectionWay::Adapter:
        break;
    }
    return "Direction: automatic, by the adapter.";
}

const char* DirectionName(LineDirection direction)
{
    return direction == LineDirection::Rts ? "rts" : "adapter";
}

// Matches the name exactly against DirectionName's words, so "rts" gives Rts and "adapter" gives
// Adapter, while "RTS", "" or any other word gives nullopt.
std::optional<LineDirection> DirectionNamed(const std::string& name)
{
    for (LineDirection direction : {LineDirection::Adapter, LineDirection::Rts})
        if (name == DirectionName(direction))
            return direction;
    return std::nullopt;
}
