// Told on the first frame sent after an open, as the frame dump's lines follow it.
#include "direction_teller.h"

#include "line_port.h"
#include "network_line_words.h"
#include "output_lines.h"

#include <utility>

DirectionTeller::DirectionTeller(std::function<std::string()> wordsNow, LineTap* next)
    : wordsNow(std::move(wordsNow))
    , next(next)
{
}

// Only sent frames make it ask for the words. Since told starts empty, the first sent frame always
// prints them, and later ones print only when the way has changed, as after a reopen. Every frame,
// in either direction, then goes on to next.
void DirectionTeller::Frame(FrameDirection direction, const uint8_t* bytes, int count)
{
    if (direction == FrameDirection::Sent) {
        std::string words = wordsNow();
        if (told != words)
            PrintErrorLine(words);
        told = std::move(words);
    }
    if (next != nullptr)
        next->Frame(direction, bytes, count);
}

bool TellsDirection(LineDirection chosen, bool verbose)
{
    return verbose || chosen == LineDirection::Rts;
}

std::string LineWayWords(const LinePort& port, const SensorSettings& at)
{
    return port.IsNetwork() ? NetworkLineWords(port, at) : DirectionWords(port.DirectionInUse());
}
