// Keeps the poll's registers with its text: the cycle hands the registers over just before
// the text, and a poll that found no sensor hands over none.
#include "argument_window.h"

ArgumentWindow::ArgumentWindow(std::string portName, LineChoice present, LineChoice wanted)
    : portName(std::move(portName))
    , present(present)
    , wanted(wanted)
{
}

void ArgumentWindow::PollRegisters(uint8_t profile, const MeasurementSlots& slots, int answered)
{
    pending.profile = profile;
    pending.slots = slots;
    pending.requestsAnswered = answered;
}

void ArgumentWindow::SetMeasurement(const std::string& text, TextColour colour)
{
    lastPoll = pending;
    lastPoll.answered = colour == MeasurementGreen;
    lastPoll.text = text;
    pending = {};
}
