// Times count from the first frame, so two runs' dumps line up.
#include "frame_dump.h"

#include "frame_text.h"
#include "line_port.h"
#include "output_lines.h"

namespace {

double Milliseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

void FrameDump::Frame(FrameDirection direction, const uint8_t* bytes, int count)
{
    const Clock::time_point now = Clock::now();
    // The first frame sets both time points, so its line shows 0 ms since the start and 0 ms since
    // the previous frame.
    if (!started) {
        first = previous = now;
        started = true;
    }
    PrintErrorLine(FrameLine(Milliseconds(now - first), Milliseconds(now - previous), direction,
                             bytes, count));
    previous = now;
    // The note is printed after a sent frame's own line, only once that frame shows the port
    // reporting no sent signal, and never more than once per dump.
    if (direction == FrameDirection::Sent && !toldSentUnreported && port.SentUnreported()) {
        PrintErrorLine("note: the adapter does not report when it has sent; frames end by the "
                       "clock");
        toldSentUnreported = true;
    }
}
