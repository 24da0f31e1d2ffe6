// The line's direction in words on standard error, for --verbose and whenever RTS is asked
// for: which way the port went once it has opened, told before the first frame it sends and
// again should a later open go another way. It listens to the line as the frame dump does,
// and hands every frame on to it.
#pragma once

#include "line_direction.h"
#include "line_tap.h"

#include <functional>
#include <optional>

class DirectionTeller : public LineTap {
public:
    // wayInUse reads the port's DirectionInUse; next is the frame dump, or null.
    DirectionTeller(std::function<DirectionWay()> wayInUse, LineTap* next);
    void Frame(FrameDirection direction, const uint8_t* bytes, int count) override;

private:
    std::function<DirectionWay()> wayInUse;
    LineTap* next;
    std::optional<DirectionWay> told;
};

// Whether a command tells the direction: always where RTS was asked for, since the port may
// not have it to give; with --verbose for the adapter's own too.
bool TellsDirection(LineDirection chosen, bool verbose);
