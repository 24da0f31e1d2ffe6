// Short enough for the room beside the list; the command line's -v says it at length.
#include "direction_choice.h"

LineDirection DirectionAt(int index)
{
    return index == 1 ? LineDirection::Rts : LineDirection::Adapter;
}

std::string DirectionStatus(LineDirection chosen, DirectionWay inUse)
{
    if (chosen == LineDirection::Adapter)
        return {};
    switch (inUse) {
    case DirectionWay::DriverRts:
        return "by the driver";
    case DirectionWay::TimedRts:
        return "timed by this tool";
    case DirectionWay::RtsMissing:
        return "No RTS on this port!";
    case DirectionWay::Adapter:
        break;  // the last open was before RTS was chosen
    }
    return {};
}
