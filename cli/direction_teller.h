// The line's way in words on standard error, for --verbose and whenever RTS is asked for:
// which way the port went once it has opened (or, for a line over the network, what the far
// side did with the settings), told before the first frame it sends and again should a later
// open go another way. It listens to the line as the frame dump does, and hands every frame
// on to it.
#pragma once

#include "line_direction.h"
#include "line_tap.h"
#include "sensor_settings.h"

#include <functional>
#include <optional>
#include <string>

class LinePort;

class DirectionTeller : public LineTap {
public:
    // wordsNow says the port's way as it is now (DirectionWords of its DirectionInUse, say);
    // next is the frame dump, or null.
    DirectionTeller(std::function<std::string()> wordsNow, LineTap* next);
    void Frame(FrameDirection direction, const uint8_t* bytes, int count) override;

private:
    std::function<std::string()> wordsNow;
    LineTap* next;
    std::optional<std::string> told;
};

// What the teller says of port, opened with the settings `at`: what the far side of a line
// over the network did with them, or which way the serial port's direction went.
std::string LineWayWords(const LinePort& port, const SensorSettings& at);

// Whether a command tells the direction: always where RTS was asked for, since the port may
// not have it to give; with --verbose for the adapter's own too.
bool TellsDirection(LineDirection chosen, bool verbose);
