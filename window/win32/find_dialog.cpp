// The Win32 Find dialog: a popup owned by the main window, which it disables while it is
// open, as a window-modal Qt dialog does; its keys (Tab, Escape) come through the main
// message loop's IsDialogMessage.
#include "find_dialog.h"

#include "find_dialog_layout.h"
#include "control_table.h"
#include "dialog_frame.h"
#include "dpi_calls.h"
#include "dpi_scale.h"
#include "find_search_job.h"
#include "number_arrows.h"
#include "object_procedure.h"
#include "system_text.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace {

constexpr wchar_t ClassName[] = L"TarnwellFind";
// The answer time's slot holds the number with its arrows and, to their right, the unit that
// Qt's spin field shows inside as a suffix (a Win32 number field cannot).
constexpr int UnitWidth = 20;
constexpr int UnitGap = 4;

}  // namespace

FindDialog::FindDialog(HWND owner, UINT finishedMessage, const SearchSettings& settings,
                       LineWorker& worker, ThreadCalls& calls, LinePort& port,
                       ModbusRtuMaster& master)
    : owner(owner)
    , finishedMessage(finishedMessage)
    , model(*this, settings, std::make_unique<FindSearchJob>(worker, calls, port, master))
{
    RegisterObjectClass<FindDialog>(ClassName, nullptr);
    if (!CreateDialogFrame(ClassName, FindCaption, owner, this))
        throw std::runtime_error("The Find sensor dialog cannot be created.");
    CreateControls();
    LayOut(WindowDpi(owner));
    ShowOver(window, owner);
    SetFocus(Control(FindTabChain().front()->id));
    model.Start();
}

FindDialog::~FindDialog()
{
    if (!finished)
        EnableWindow(owner, TRUE);
    if (window)
        DestroyWindow(window);
    if (font)
        DeleteObject(font);
}

LRESULT FindDialog::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        Command(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_CLOSE:  // the close box: as Close
        model.Close();
        return 0;
    case WM_CTLCOLORSTATIC:  // the status line on the button face as well
        return ButtonFaceColours(wParam);
    case WM_DPICHANGED:
        TakeSuggestedPlace(window, lParam);
        LayOut(HIWORD(wParam));
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void FindDialog::CreateControls()
{
    controls.Create(window, FindLayout(), CreationOrder(FindLayout(), FindTabChain()));
    arrows = CreateNumberArrows(window, ShortestAnswerMs, LongestAnswerMs);
    unit = CreateWindowExW(0, WC_STATICW, Wide(AnswerTimeUnit).c_str(),
                           WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0, window,
                           nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowTextW(Control(FindId::AnswerTimeField), std::to_wstring(DefaultAnswerMs).c_str());
}

void FindDialog::LayOut(UINT dpi)
{
    SizeDialogAt(window, FindClientWidth, FindClientHeight, dpi);

    const LOGFONTW message = MessageFont(dpi);
    const HFONT oldFont = std::exchange(font, CreateFontIndirectW(&message));

    for (const LayoutRow<FindId>& laidOut : FindLayout()) {
        LayoutRect at{laidOut.left, laidOut.top, laidOut.width, laidOut.height};
        if (laidOut.kind == ControlKind::AnswerTime)
            at.width -= UnitWidth + UnitGap;
        PlaceControl(Control(laidOut.id), laidOut.kind, at, dpi, font);
    }
    const LayoutRow<FindId>& field = FindDialogControl(FindId::AnswerTimeField);
    // The arrows take their room from the field, again at each new size.
    SendMessageW(arrows, UDM_SETBUDDY, reinterpret_cast<WPARAM>(Control(field.id)), 0);
    // On the line of the label beside the field.
    const LayoutRow<FindId>& label = FindDialogControl(FindId::AnswerTimeLabel);
    PlaceControl(unit, ControlKind::StatusText,
                 {field.left + field.width - UnitWidth, label.top, UnitWidth, label.height}, dpi,
                 font);
    if (oldFont)
        DeleteObject(oldFont);
}

void FindDialog::Command(int id, int notification)
{
    if (id == IDCANCEL) {  // Escape, through the message loop's dialog keys
        model.Close();
        return;
    }
    const std::optional<FindId> control = controls.IdOf(id);
    if (notification == BN_CLICKED && control == FindId::StopButton)
        model.StopOrSearchAgain();
    if (notification == BN_CLICKED && control == FindId::UseButton)
        model.Use(SelectedRow());
    if (notification == BN_CLICKED && control == FindId::CloseButton)
        model.Close();
    if (notification == LBN_SELCHANGE && control == FindId::FoundList)
        model.SelectionChanged(SelectedRow());
    if (notification == LBN_DBLCLK && control == FindId::FoundList)
        model.Use(SelectedRow());
    if (notification == EN_KILLFOCUS && control == FindId::AnswerTimeField)
        AnswerMilliseconds();  // settles what was typed, as a spin field does on leaving
}

HWND FindDialog::Control(FindId id) const
{
    return controls[id];
}

int FindDialog::SelectedRow() const
{
    return static_cast<int>(SendMessageW(Control(FindId::FoundList), LB_GETCURSEL, 0, 0));
}

int FindDialog::AnswerMilliseconds()
{
    const HWND field = Control(FindId::AnswerTimeField);
    const std::string typed = WindowText(field);
    answerMs = AnswerTimeTyped(typed, answerMs);
    if (typed != std::to_string(answerMs))
        SetWindowTextW(field, std::to_wstring(answerMs).c_str());
    return answerMs;
}

bool FindDialog::KeepSearching()
{
    return SendMessageW(Control(FindId::KeepSearchingBox), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void FindDialog::ShowButtons(const FindButtons& buttons)
{
    const HWND stop = Control(FindId::StopButton);
    SetWindowTextW(stop, Wide(buttons.stopText).c_str());
    // A button that loses its use while it has the keyboard hands it to the dialog, so
    // Escape still reaches it.
    const HWND focus = GetFocus();
    EnableWindow(stop, buttons.stopEnabled);
    EnableWindow(Control(FindId::UseButton), buttons.useEnabled);
    EnableWindow(Control(FindId::CloseButton), buttons.closeEnabled);
    KeepKeysIn(window, focus);
}

void FindDialog::ShowStatus(const std::string& text)
{
    SetWindowTextW(Control(FindId::StatusText), Wide(text).c_str());
}

void FindDialog::ShowProgress(int maximum, int value)
{
    const HWND bar = Control(FindId::Progress);
    SendMessageW(bar, PBM_SETRANGE32, 0, maximum);
    SendMessageW(bar, PBM_SETPOS, value, 0);
}

void FindDialog::ClearFound()
{
    SendMessageW(Control(FindId::FoundList), LB_RESETCONTENT, 0, 0);
}

void FindDialog::AddFound(const std::string& text)
{
    SendMessageW(Control(FindId::FoundList), LB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(Wide(text).c_str()));
}

void FindDialog::SelectFound(int row)
{
    SendMessageW(Control(FindId::FoundList), LB_SETCURSEL, row, 0);
}

void FindDialog::Finish(bool usedDevice)
{
    finished = true;
    used = usedDevice;
    HideFor(window, owner, finishedMessage);
}
