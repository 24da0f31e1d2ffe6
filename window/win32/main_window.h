// The tool's one window on Windows, in plain Win32: the controls of the shared layout table
// scaled to the window's DPI and the measurement in green or red. Its rules are the model's
// (main_window_model.h), whose tick results come back through the window's message queue.
#pragma once

#include "commission_dialog.h"
#include "control_table.h"
#include "find_dialog.h"
#include "focus_memory.h"
#include "main_layout.h"
#include "main_window_model.h"
#include "message_queue_calls.h"
#include "monitor_window.h"
#include "trend_window.h"
#include "port_choices.h"
#include "start_options.h"

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class MainWindow : public MainWindowView {
public:
    // Creates the window centred on the screen, and the line's thread with its ticks, at the
    // settings arguments give (the program's, after its name); a value refused is named in
    // a box once the window's loop runs.
    explicit MainWindow(const std::vector<std::string>& arguments = {});
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Shows the window with the keyboard in the port list.
    void Show(int showCommand);
    HWND Handle() const { return window; }

    std::string PortNameText() override;
    int ListIndex(MainList list) override;
    int AddressValue(MainAddress field) override;
    void SelectListIndex(MainList list, int index) override;
    void SetAddressValue(MainAddress field, int address) override;
    double LaidOutPoints(MainText box) override;
    bool TextFits(MainText box, const std::string& text, double points) override;
    void ShowText(MainText box, const std::string& text, TextColour colour,
                  double points) override;
    void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon,
                     const std::string& details) override;
    void ShowException(const std::string& what) override;
    void ShowDirectionStatus(const std::string& words) override;
    // The line's thread keeps the ticks' time; the window has no switch to show.
    std::string ChooseRecordFile(const std::string& offered) override;
    void ShowRecord(const std::string& buttonText, const std::string& words) override;

private:
    template <class Object>
    friend LRESULT CALLBACK ObjectProcedure(HWND, UINT, WPARAM, LPARAM);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    void CreateControls();
    // Places and fonts for the window's present DPI; again whenever it moves to a screen
    // of another.
    void LayOut(UINT dpi);
    void FillLists();
    void Command(int id, int notification);
    // The brush and colours of a static control, the measurement's green or red among them.
    HBRUSH StaticColours(HWND control, HDC dc);
    // A button's click, by the button.
    void Clicked(MainId button);
    HWND Control(MainId id) const;
    static MainId ListId(MainList list);
    static MainId FieldId(MainAddress field);
    static MainId TextId(MainText box);
    const LOGFONTW& Face(MainText box) const;
    void SettleAddress(MainId field);
    void RequestSet();
    void OpenMonitor();
    void OpenTrend();
    // Opens the "Find sensor" dialog; the ticks wait until it closes, as the search holds
    // the line.
    void OpenFind();
    void FindClosed();
    // Opens the "Commission sensors" dialog; the ticks wait until it closes, as its run
    // holds the line.
    void OpenCommission();
    void CommissionClosed();
    void Destroy();

    HWND window = nullptr;
    FocusMemory focus;
    ControlTable<MainId> controls;
    std::map<MainId, HWND> arrows;  // of each address field
    std::vector<PortChoice> portChoices;  // as the port list last showed them
    HFONT font = nullptr;
    HFONT fittedFonts[2] = {};  // the measurement's and the diagnosis's, fitted to their texts
    LOGFONTW measurementFace{};  // the measurement's font at full size
    LOGFONTW messageFace{};      // the diagnosis's, the window's font
    UINT layoutDpi = 96;
    std::string startProblem;  // a command line's value refused, for the box at start
    COLORREF measurementColour;

    std::unique_ptr<MonitorWindow> monitor;  // since the monitor was first opened
    std::unique_ptr<TrendWindow> trend;      // since the trend was first opened
    MessageQueueCalls calls;
    MainWindowModel model{*this, calls};
    std::unique_ptr<FindDialog> findDialog;  // while it is open
    std::unique_ptr<CommissionDialog> commissionDialog;  // while it is open
};
