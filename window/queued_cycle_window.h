// The window as a tick on the line's thread sees it: the selections the window showed when
// the tick began, and everything the tick shows handed to the window's thread in order.
#pragma once

#include "cycle_window.h"
#include "poll_reading.h"
#include "thread_calls.h"

#include <functional>
#include <string>

// What a tick reads from the window, taken at once on the window's thread.
struct WindowSelections {
    std::string portName;
    int baudIndex = -1;
    int baudNewIndex = -1;
    int parityIndex = -1;
    int parityNewIndex = -1;
    int address = 0;
    int addressNew = 0;

    static WindowSelections Of(CycleWindow& window);
};

class QueuedCycleWindow : public CycleWindow {
public:
    // window is the real one, used only on the window's thread through calls.
    QueuedCycleWindow(CycleWindow& window, ThreadCalls& calls);

    // On the line's thread, before the tick reads anything.
    void Take(const WindowSelections& taken) { selections = taken; }
    // On the line's thread: the selections the tick under way, or the last, started from.
    const WindowSelections& Taken() const { return selections; }

    std::string PortNameText() override { return selections.portName; }
    int BaudrateIndex() override { return selections.baudIndex; }
    int BaudrateNewIndex() override { return selections.baudNewIndex; }
    int ParityIndex() override { return selections.parityIndex; }
    int ParityNewIndex() override { return selections.parityNewIndex; }
    int AddressValue() override { return selections.address; }
    int AddressNewValue() override { return selections.addressNew; }

    void SetMeasurement(const std::string& text, TextColour colour) override;
    void SetDiagnosis(const std::string& words) override;
    void SetAddressValue(int address) override;
    void SelectBaudrateIndex(int index) override;
    void SelectParityIndex(int index) override;
    // Holds the tick until the technician has closed the box, while the window goes on
    // drawing behind it; returns at once when the window goes away.
    void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon,
                     const std::string& details) override;
    void SetTimerEnabled(bool enabled) override;

    // Where each poll's reading goes on the window's thread; set before the ticks start.
    void OnPoll(std::function<void(const PollReading&)> keep) { pollKept = std::move(keep); }
    // On the line's thread, after a tick that polled.
    void Polled(const TickResult& result);

private:
    CycleWindow& window;
    ThreadCalls& calls;
    WindowSelections selections;  // the line's thread's own copy
    std::function<void(const PollReading&)> pollKept;
};
