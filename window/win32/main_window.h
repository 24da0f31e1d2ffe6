// The tool's one window on Windows, in plain Win32: the controls of the shared layout table
// scaled to the window's DPI, the measurement in green or red, and the cycle's ticks on the
// line's thread, whose results come back through the window's message queue.
#pragma once

#include "cycle_mailbox.h"
#include "cycle_window.h"
#include "focus_memory.h"
#include "find_dialog.h"
#include "frame_ring.h"
#include "line_worker.h"
#include "message_queue_calls.h"
#include "monitor_window.h"
#include "port_choices.h"
#include "queued_cycle_window.h"
#include "tick_cycle.h"

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class MainWindow : public CycleWindow {
public:
    // Creates the window centred on the screen, and the line's thread with its ticks.
    MainWindow();
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Shows the window with the keyboard in the port list.
    void Show(int showCommand);
    HWND Handle() const { return window; }

    std::string PortNameText() override;
    int BaudrateIndex() override;
    int BaudrateNewIndex() override;
    int ParityIndex() override;
    int ParityNewIndex() override;
    int AddressValue() override;
    int AddressNewValue() override;
    void SetMeasurement(const std::string& text, TextColour colour) override;
    void SetDiagnosis(const std::string& words) override;
    void SetAddressValue(int address) override;
    void SelectBaudrateIndex(int index) override;
    void SelectParityIndex(int index) override;
    void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon,
                     const std::string& details) override;
    void SetTimerEnabled(bool enabled) override;

private:
    template <class Object>
    friend LRESULT CALLBACK ObjectProcedure(HWND, UINT, WPARAM, LPARAM);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    void CreateControls();
    // Places and fonts for the window's present DPI; again whenever it moves to a screen
    // of another.
    void LayOut(UINT dpi);
    // The measurement's font, smaller where its text would not fit whole.
    void FitMeasurement();
    void FillLists();
    void Command(int id, int notification);
    // The brush and colours of a static control, the measurement's green or red among them.
    HBRUSH StaticColours(HWND control, HDC dc);
    HWND Control(const char* name) const;
    int SelectedIndex(const char* name) const;
    int AddressOf(const char* name) const;
    void SettleAddress(const char* name);
    void PublishSelections();
    void sButtonSetClick();
    void sButtonMonitorClick();
    // Opens the "Find sensor" dialog; the ticks wait until it closes, as the search holds
    // the line.
    void sButtonFindClick();
    void FindClosed();
    void UseFoundDevice(const FoundDevice& device);
    // On the line's thread: one tick with the selections as they stand at its start.
    void RunTick();
    void Destroy();

    HWND window = nullptr;
    FocusMemory focus;
    std::map<std::string, HWND> controls;
    std::vector<PortChoice> portChoices;  // as the port list last showed them
    HFONT font = nullptr;
    HFONT measurementFont = nullptr;  // fitted to the text shown
    LOGFONTW measurementFace{};       // the measurement's font at full size
    UINT layoutDpi = 96;
    COLORREF measurementColour;

    // The line's recent frames, which the monitor shows; filled on the line's thread, so it
    // outlives the thread.
    FrameRing frameRing;
    std::unique_ptr<MonitorWindow> monitor;  // since the monitor was first opened
    CycleMailbox mailbox;
    MessageQueueCalls calls;
    QueuedCycleWindow queuedWindow{*this, calls};
    std::unique_ptr<TickCycle> cycle;
    std::unique_ptr<LineWorker> worker;
    std::unique_ptr<FindDialog> findDialog;  // while it is open
};
