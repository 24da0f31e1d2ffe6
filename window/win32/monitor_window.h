// The line monitor on Windows: a modeless, resizable window over the shared monitor rows.
// Its list is virtual, so it asks only for the rows it shows and 20,000 rows cost no more to
// draw than twenty; closed, it has no timer and no rows, and the line never notices it.
#pragma once

#include "focus_memory.h"
#include "frame_ring.h"
#include "monitor_rows.h"

#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <string>

class MonitorWindow {
public:
    // Opens the monitor beside owner, which it stays in front of, showing what the ring
    // takes in from now on.
    MonitorWindow(HWND owner, const FrameRing& ring);
    ~MonitorWindow();
    MonitorWindow(const MonitorWindow&) = delete;
    MonitorWindow& operator=(const MonitorWindow&) = delete;

    // False once the technician has closed it.
    bool IsOpen() const { return window != nullptr; }
    // Brings the open monitor to the front, with the keyboard in it.
    void Raise();

private:
    template <class Object>
    friend LRESULT CALLBACK ObjectProcedure(HWND, UINT, WPARAM, LPARAM);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    void CreateControls();
    // Fonts, column widths and the window's smallest size for dpi.
    void LayOut(UINT dpi);
    // The list takes what the buttons beneath it leave of the window, its last column what
    // the others leave of the list.
    void Arrange();
    // A column's least width at the present dpi.
    int ColumnWidth(int column) const;
    void Pull();
    // drawing: 0 to draw every row in sight again, or LVSICF_NOINVALIDATEALL.
    void ShowRowCount(LPARAM drawing);
    void CellText(NMLVDISPINFOW& info);
    void Command(int id);
    void PauseClick();
    void ClearClick();
    void CopyClick();
    void SaveClick();
    // The rows as a Windows text file is written: lines ending in a carriage return and a
    // line feed.
    std::wstring AllText() const;

    HWND window = nullptr;
    HWND list = nullptr;
    HWND buttons[4] = {};
    FocusMemory focus;
    HFONT font = nullptr;
    HFONT fixedFont = nullptr;
    UINT dpi = 96;
    int characterWidth = 0;  // of the fixed font, which the columns are measured in
    std::unique_ptr<MonitorRows> rows;  // none once closed
    std::wstring cell;                  // the text of the cell the list last asked for
};
