// Told on the first frame sent after an open, as the frame dump's lines follow it.
#include "direction_teller.h"

#include "output_lines.h"

#include <utility>

DirectionTeller::DirectionTeller(std::function<DirectionWay()> wayInUse, LineTap* next)
    : wayInUse(std::move(wayInUse))
    , next(next)
{
}

void DirectionTeller::Frame(FrameDirection direction, const uint8_t* bytes, int count)
{
    if (direction == FrameDirection::Sent) {
        const DirectionWay way = wayInUse();
        if (told != way)
            PrintErrorLine(DirectionWords(way));
        told = way;
    }
    if (next != nullptr)
        next->Frame(direction, bytes, count);
}

bool TellsDirection(LineDirection chosen, bool verbose)
{
    return verbose || chosen == LineDirection::Rts;
}
