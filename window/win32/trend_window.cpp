// The Win32 trend decides nothing: the model lays out, trend_paint.cpp draws, and this file
// only places the controls and forwards what the technician does.
#include "trend_window.h"

#include "dpi_calls.h"
#include "dpi_scale.h"
#include "message_box.h"
#include "object_procedure.h"
#include "placement.h"
#include "png_file.h"
#include "save_file.h"
#include "system_text.h"
#include "trend_paint.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <utility>

namespace {

constexpr wchar_t ClassName[] = L"TarnwellTrend";
constexpr wchar_t CanvasClassName[] = L"TarnwellTrendCanvas";
// WS_CLIPCHILDREN keeps the frame's own painting off the canvas and the controls.
constexpr DWORD FrameStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
// Only WM_TIMER with this id makes the window catch up with the samples.
constexpr UINT_PTR RefreshTimer = 1;
constexpr int SpanListId = 100;
// Each button's control id is FirstButtonId plus its enumerator, so SaveDataButton is 103.
// ButtonCount also gives the number of entries in buttons.
constexpr int FirstButtonId = 101;
enum Button { ResumeButton, SavePictureButton, SaveDataButton, ButtonCount };

// At 96 dpi, as the monitor's.
constexpr int Margin = 8;
constexpr int Spacing = 6;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 23;
constexpr int SpanListWidth = 100;
// The smallest canvas height that WM_GETMINMAXINFO leaves room for below the row of controls.
constexpr int LeastCanvasHeight = 200;

}  // namespace

// Steps after the window exists run in order: the controls first, then LayOut to give them a font,
// Arrange (which measures with that font), Pull, and the timer. If creation fails, the constructor
// returns before any of them.
TrendWindow::TrendWindow(HWND owner, const TrendSamples& samples)
    : dpi(WindowDpi(owner))
    , samples(samples)
    , model(std::make_unique<TrendModel>(samples, LocaleDecimalSeparator()))
{
    const HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    RegisterObjectClass<TrendWindow>(ClassName, icon);
    RegisterObjectClass<Canvas>(CanvasClassName, nullptr);

    // The wanted client size is scaled for the owner's dpi, then grown by AdjustFrameAt into the
    // frame size that the window is created with.
    RECT frame{0, 0, Scale(TrendClientWidth, dpi), Scale(TrendClientHeight, dpi)};
    AdjustFrameAt(frame, FrameStyle, 0, dpi);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    RECT ownerFrame;
    GetWindowRect(owner, &ownerFrame);
    const POINT at = CentredOver(ownerFrame, {width, height}, WorkArea(owner));
    if (!CreateWindowExW(0, ClassName, Wide(TrendCaption).c_str(), FrameStyle, at.x, at.y, width,
                         height, owner, nullptr, GetModuleHandleW(nullptr), this))
        return;
    CreateControls();
    LayOut(dpi);
    Arrange();
    Pull();
    SetTimer(window, RefreshTimer, TrendRefreshMilliseconds, nullptr);
    ShowWindow(window, SW_SHOW);
    // The canvas starts with the keyboard so that the arrow keys reach the model at once.
    SetFocus(canvas.window);
}

// Destroying a window that is still open runs WM_DESTROY and WM_NCDESTROY below, which kill the
// timer and delete the font.
TrendWindow::~TrendWindow()
{
    if (window)
        DestroyWindow(window);
}

void TrendWindow::Raise()
{
    BringForward(window);
}

LRESULT TrendWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        if (wParam == RefreshTimer)
            Pull();
        return 0;
    case WM_COMMAND:
        Command(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_SIZE:
        Arrange();
        return 0;
    case WM_GETMINMAXINFO: {
        // The row is measured with every button at its least width. At 96 dpi that gives 100 +
        // 3·75 + 3·6 = 343, plus two margins = 359, and a height of 200 + 23 + 16 + 6 = 245.
        const int rowWidth = Scale(SpanListWidth, dpi) + ButtonCount * Scale(ButtonWidth, dpi) +
            ButtonCount * Scale(Spacing, dpi);
        KeepFrameAtLeast(lParam, rowWidth + 2 * Scale(Margin, dpi),
                         Scale(LeastCanvasHeight + ButtonHeight + 2 * Margin + Spacing, dpi),
                         FrameStyle, dpi);
        return 0;
    }
    // The font is replaced for the new dpi before the window takes the place the system suggests,
    // so the arranging that follows measures with it.
    case WM_DPICHANGED:
        LayOut(HIWORD(wParam));
        TakeSuggestedPlace(window, lParam);
        Arrange();
        return 0;
    case WM_ACTIVATE:
        focus.Activated(window, wParam, canvas.window);
        return 0;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    // With the timer gone, no Pull can reach a window being torn down.
    case WM_DESTROY:
        KillTimer(window, RefreshTimer);
        return 0;
    // Swapping the font for null means the font is deleted only once; no font is selected into any
    // device context beyond the paints that use it.
    case WM_NCDESTROY:
        DeleteObject(std::exchange(font, nullptr));
        spanList = nullptr;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The span texts are added in order, so a list index is the model's span index. The canvas gets
// its object through its creation data, and it has no control id, so it sends no WM_COMMAND that
// Command would act on.
void TrendWindow::CreateControls()
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    spanList =
        CreateWindowExW(0, WC_COMBOBOXW, nullptr,
                        WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 0, 0,
                        0, window, reinterpret_cast<HMENU>(SpanListId), instance, nullptr);
    // The temporary wide string lives until the end of the full expression, so it outlasts the
    // synchronous CB_ADDSTRING that copies it.
    for (const char* text : TrendSpanTexts)
        SendMessageW(spanList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(text).c_str()));
    SendMessageW(spanList, CB_SETCURSEL, static_cast<WPARAM>(model->SpanIndex()), 0);
    const char* texts[ButtonCount] = {TrendResumeText, TrendSavePictureText, TrendSaveDataText};
    for (int i = 0; i < ButtonCount; ++i)
        buttons[i] =
            CreateWindowExW(0, WC_BUTTONW, Wide(texts[i]).c_str(),
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0, window,
                            reinterpret_cast<HMENU>(FirstButtonId + i), instance, nullptr);
    CreateWindowExW(0, CanvasClassName, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 0, 0,
                    window, nullptr, instance, &canvas);
}

// The old font is deleted only after WM_SETFONT has moved every control to the new one. On the
// first call there is no old font.
void TrendWindow::LayOut(UINT newDpi)
{
    dpi = newDpi;
    const LOGFONTW message = MessageFont(dpi);
    const HFONT oldFont = std::exchange(font, CreateFontIndirectW(&message));
    SendMessageW(spanList, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    for (HWND button : buttons)
        SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (oldFont)
        DeleteObject(oldFont);
    Redraw();
}

void TrendWindow::Arrange()
{
    // Arrange can be reached before CreateControls has run, so it returns until the canvas exists.
    if (!canvas.window)
        return;  // sized while it is created, before its controls
    RECT client;
    GetClientRect(window, &client);
    const int margin = Scale(Margin, dpi);
    const int spacing = Scale(Spacing, dpi);
    const int buttonHeight = Scale(ButtonHeight, dpi);
    int left = margin;
    // A drop-down list's height includes its open list.
    SetWindowPos(spanList, nullptr, left, margin, Scale(SpanListWidth, dpi), buttonHeight * 6,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    left += Scale(SpanListWidth, dpi) + spacing;
    for (HWND button : buttons) {
        // A button widens past its least width for a longer text. At 96 dpi, a text 90 pixels wide
        // gives 90 + 12 = 102.
        const int buttonWidth =
            std::max(Scale(ButtonWidth, dpi), TextWidth(button, font) + 2 * spacing);
        SetWindowPos(button, nullptr, left, margin, buttonWidth, buttonHeight,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        left += buttonWidth + spacing;
    }
    const int top = margin + buttonHeight + spacing;
    // The canvas fills the whole client width below the row, and its height is clamped to 0 when
    // the client is shorter than the row.
    SetWindowPos(canvas.window, nullptr, 0, top, client.right, std::max(0L, client.bottom - top),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    Redraw();
}

// Both the count and the newest time are compared, so a new sample still redraws when the count
// stays the same. An empty set of samples counts as a newest time of 0.
void TrendWindow::Pull()
{
    EnableWindow(buttons[ResumeButton], model->Paused());
    const int64_t newest = samples.Empty() ? 0 : samples.Back().ms;
    if (samples.Count() == shownCount && newest == shownNewest)
        return;
    shownCount = samples.Count();
    shownNewest = newest;
    Redraw();
}

void TrendWindow::Redraw()
{
    if (canvas.window)
        InvalidateRect(canvas.window, nullptr, FALSE);
}

void TrendWindow::Command(int id, int notification)
{
    switch (id) {
    case IDCANCEL:  // Escape, through the message loop's dialog keys
        DestroyWindow(window);
        return;
    case SpanListId:
        if (notification == CBN_SELCHANGE) {
            model->SetSpan(static_cast<int>(SendMessageW(spanList, CB_GETCURSEL, 0, 0)));
            Redraw();
        }
        return;
    // Pull disables Resume once the view runs again, and a disabled button cannot keep the
    // keyboard, so the focus goes back to the canvas.
    case FirstButtonId + ResumeButton:
        model->Resume();
        Pull();
        Redraw();
        SetFocus(canvas.window);
        return;
    case FirstButtonId + SavePictureButton:
        SavePictureClick();
        return;
    case FirstButtonId + SaveDataButton:
        SaveDataClick();
        return;
    }
}

void TrendWindow::SavePictureClick()
{
    // Each name and pattern in the filter ends in an explicit '\0', and the literal's own
    // terminator adds the second '\0' that ends the list.
    const std::optional<std::wstring> path =
        AskSavePath(window, TrendPictureFileName, TrendSavePictureCaption,
                    L"PNG pictures (*.png)\0*.png\0All files (*)\0*.*\0", L"png");
    if (!path)
        return;
    RECT client;
    GetClientRect(canvas.window, &client);
    // The picture as the canvas shows it now, laid out afresh for its size.
    const HBITMAP bitmap = TrendBitmap(*model, font, {client.right, client.bottom}, dpi);
    // The bitmap is deleted whether or not it was saved, and a failure names the path in the
    // message.
    const bool saved = SavePng(bitmap, *path);
    DeleteObject(bitmap);
    if (!saved)
        ShowModalMessage(window, TrendSaveFailed, TrendSavePictureCaption, MessageIcon::Error,
                         Narrow(*path));
}

void TrendWindow::SaveDataClick()
{
    const std::optional<std::wstring> path =
        AskSavePath(window, TrendDataFileName, TrendSaveDataCaption,
                    L"CSV files (*.csv)\0*.csv\0All files (*)\0*.*\0", L"csv");
    // Nothing happens on a cancel. Otherwise the whole CSV text is written at once, and a failure
    // to create the file or to write it all is reported.
    if (path && !WriteFileWhole(*path, samples.CsvText()))
        ShowModalMessage(window, TrendSaveFailed, TrendSaveDataCaption, MessageIcon::Error,
                         Narrow(*path));
}

LRESULT TrendWindow::Canvas::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    TrendModel& model = *owner.model;
    switch (message) {
    case WM_ERASEBKGND:
        return 1;  // the picture covers it all
    case WM_PAINT:
        Paint();
        return 0;
    case WM_GETDLGCODE:
        // The arrows move the cursor rather than the focus.
        return DLGC_WANTARROWS;
    // A click takes the keyboard, then moves the cursor the same way as a plain move.
    case WM_LBUTTONDOWN:
        SetFocus(window);
        [[fallthrough]];
    case WM_MOUSEMOVE:
        model.PointAt(GET_X_LPARAM(lParam));
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_MOUSEWHEEL: {
        // A notch away from the technician goes back a tenth of the span, as in the Qt window.
        const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        if (notches != 0) {
            model.Scroll(-0.1 * notches);
            InvalidateRect(window, nullptr, FALSE);
        }
        return 0;
    }
    case WM_KEYDOWN: {
        static constexpr std::pair<WPARAM, TrendKey> Keys[] = {
            {VK_LEFT, TrendKey::Left},    {VK_RIGHT, TrendKey::Right},
            {VK_PRIOR, TrendKey::PageUp}, {VK_NEXT, TrendKey::PageDown},
            {VK_HOME, TrendKey::Home},    {VK_END, TrendKey::End},
        };
        // Only a key the model takes stops here; the others go on to DefWindowProcW. Pull makes
        // the Resume button follow any change in the paused state that the key made.
        for (const auto& [key, trendKey] : Keys)
            if (wParam == key && model.Key(trendKey)) {
                InvalidateRect(window, nullptr, FALSE);
                owner.Pull();
                return 0;
            }
        break;
    }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void TrendWindow::Canvas::Paint()
{
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    // A client of zero width or height is not drawn, but EndPaint still runs to close the paint.
    if (client.right > 0 && client.bottom > 0) {
        // Drawn whole off the screen first, so a repaint every poll never flickers.
        const HBITMAP bitmap =
            TrendBitmap(*owner.model, owner.font, {client.right, client.bottom}, owner.dpi);
        const HDC memory = CreateCompatibleDC(dc);
        const HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
        DeleteObject(bitmap);
    }
    EndPaint(window, &paint);
}
