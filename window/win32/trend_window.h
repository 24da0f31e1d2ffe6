// The trend on Windows: a modeless, resizable window with the span, Resume and the two
// saves above a canvas that paints the shared model's picture with GDI. Closed, it has no
// timer, and the samples it read stay with the main window.
#pragma once

#include "focus_memory.h"
#include "trend_model.h"

#include <windows.h>

#include <memory>

class TrendWindow {
public:
    // Opens the trend centred over owner, which it stays in front of.
    TrendWindow(HWND owner, const TrendSamples& samples);
    ~TrendWindow();
    TrendWindow(const TrendWindow&) = delete;
    TrendWindow& operator=(const TrendWindow&) = delete;

    // False once the technician has closed it.
    bool IsOpen() const { return window != nullptr; }
    // Brings the open trend to the front, with the keyboard in it.
    void Raise();

private:
    // The drawing area: paints, and hands the mouse, the wheel and the keys to the model.
    class Canvas {
    public:
        explicit Canvas(TrendWindow& owner)
            : owner(owner)
        {
        }
        HWND window = nullptr;

    private:
        template <class Object> friend LRESULT CALLBACK ObjectProcedure(HWND, UINT, WPARAM, LPARAM);
        LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
        void Paint();
        TrendWindow& owner;
    };

    template <class Object> friend LRESULT CALLBACK ObjectProcedure(HWND, UINT, WPARAM, LPARAM);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    void CreateControls();
    void LayOut(UINT dpi);
    void Arrange();
    // Catches up with the polls, and shows whether the view is paused.
    void Pull();
    void Redraw();
    void Command(int id, int notification);
    void SavePictureClick();
    void SaveDataClick();

    HWND window = nullptr;
    HWND spanList = nullptr;
    HWND buttons[3] = {};
    Canvas canvas{*this};
    FocusMemory focus;
    HFONT font = nullptr;
    UINT dpi = 96;
    const TrendSamples& samples;
    std::unique_ptr<TrendModel> model;
    std::size_t shownCount = 0;
    int64_t shownNewest = 0;
};
