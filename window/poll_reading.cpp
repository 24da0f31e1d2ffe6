// Built on the line's thread right after the tick, so the time is the poll's own and not the
// moment the window's thread got round to it.
#include "poll_reading.h"

#include <utility>

PollReading PollReading::Of(const TickResult& polled, std::string portName, int address,
                            std::chrono::system_clock::time_point at)
{
    PollReading reading;
    reading.at = at;
    reading.portName = std::move(portName);
    reading.address = address;
    reading.answered = polled.answered;
    reading.profile = polled.profile;
    reading.registers = polled.registers;
    reading.requestsAnswered = polled.requestsAnswered;
    reading.failure = polled.pollFailure;
    return reading;
}
