// Each call the tick makes becomes a call on the window's thread with copies of its
// arguments, since the tick's strings are gone by the time the window runs it.
#include "queued_cycle_window.h"

WindowSelections WindowSelections::Of(CycleWindow& window)
{
    return {window.PortNameText(),   window.BaudrateIndex(),  window.BaudrateNewIndex(),
            window.ParityIndex(),    window.ParityNewIndex(), window.AddressValue(),
            window.AddressNewValue()};
}

QueuedCycleWindow::QueuedCycleWindow(CycleWindow& window, ThreadCalls& calls)
    : window(window)
    , calls(calls)
{
}

void QueuedCycleWindow::SetMeasurement(const std::string& text, TextColour colour)
{
    calls.Post([&w = window, text, colour] { w.SetMeasurement(text, colour); });
}

void QueuedCycleWindow::SetDiagnosis(const std::string& words)
{
    calls.Post([&w = window, words] { w.SetDiagnosis(words); });
}

void QueuedCycleWindow::SetAddressValue(int address)
{
    calls.Post([&w = window, address] { w.SetAddressValue(address); });
}

void QueuedCycleWindow::SelectBaudrateIndex(int index)
{
    calls.Post([&w = window, index] { w.SelectBaudrateIndex(index); });
}

void QueuedCycleWindow::SelectParityIndex(int index)
{
    calls.Post([&w = window, index] { w.SelectParityIndex(index); });
}

void QueuedCycleWindow::ShowMessage(const std::string& text, const std::string& caption,
                                    MessageIcon icon, const std::string& details)
{
    calls.PostAndWait([&w = window, text, caption, icon, details] {
        w.ShowMessage(text, caption, icon, details);
    });
}

void QueuedCycleWindow::SetTimerEnabled(bool /*enabled*/)
{
    // The line's thread times the ticks itself, from the end of each: there is nothing for
    // the window to switch, and an idle tick leaves the window's thread asleep.
}

void QueuedCycleWindow::Polled(const TickResult& result)
{
    if (!pollKept)
        return;
    calls.Post([&keep = pollKept, reading = PollReading::Of(result, selections.portName,
                                                            selections.address,
                                                            std::chrono::system_clock::now())] {
        keep(reading);
    });
}
