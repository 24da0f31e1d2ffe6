// The Win32 Find dialog: a popup owned by the main window, which it disables while it is
// open, as a window-modal Qt dialog does; its keys (Tab, Escape) come through the main
// message loop's IsDialogMessage.
#include "find_dialog.h"

#include "find_dialog_layout.h"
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
constexpr int FirstControlId = 100;
constexpr char ArrowsSuffix[] = "#arrows";
constexpr char UnitSuffix[] = "#unit";
// The answer time's slot holds the number with its arrows and, to their right, the unit that
// Qt's spin field shows inside as a suffix (a Win32 number field cannot).
constexpr int UnitWidth = 20;
constexpr int UnitGap = 4;

ControlClass ClassOf(FindControlKind kind)
{
    switch (kind) {
    case FindControlKind::Label:
        return {WC_STATICW, SS_LEFT | SS_NOPREFIX, 0};
    case FindControlKind::AnswerTime:
        // Latin digits only, as everywhere in the tool.
        return {WC_EDITW, ES_NUMBER | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE};
    case FindControlKind::CheckBox:
        return {WC_BUTTONW, BS_AUTOCHECKBOX | WS_TABSTOP, 0};
    case FindControlKind::ProgressBar:
        return {PROGRESS_CLASSW, 0, 0};
    case FindControlKind::StatusText:
        return {WC_STATICW, SS_LEFT | SS_NOPREFIX, 0};
    case FindControlKind::FoundList:
        return {WC_LISTBOXW, LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP,
                WS_EX_CLIENTEDGE};
    case FindControlKind::Button:
        return {WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP, 0};
    }
    return {WC_STATICW, 0, 0};
}

}  // namespace

FindDialog::FindDialog(HWND owner, UINT finishedMessage, const SearchSettings& settings,
                       LineWorker& worker, ThreadCalls& calls, MyPort& port,
                       MyRs232Port& master)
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
    SetFocus(Control(FindTabChain().front()->name));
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
    const auto layout = FindLayout();
    for (const FindControl* laidOut : CreationOrder(layout, FindTabChain())) {
        const HWND control = CreateChild(window, ClassOf(laidOut->kind), laidOut->text,
                                         FirstControlId + (laidOut - layout.data()));
        controls[laidOut->name] = control;
        if (laidOut->kind != FindControlKind::AnswerTime)
            continue;
        controls[laidOut->name + std::string(ArrowsSuffix)] =
            CreateNumberArrows(window, ShortestAnswerMs, LongestAnswerMs);
        const HWND unit = CreateWindowExW(0, WC_STATICW, Wide(AnswerTimeUnit).c_str(),
                                          WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 0,
                                          0, 0, window, nullptr, GetModuleHandleW(nullptr),
                                          nullptr);
        controls[laidOut->name + std::string(UnitSuffix)] = unit;
        SetWindowTextW(control, std::to_wstring(DefaultAnswerMs).c_str());
    }
}

void FindDialog::LayOut(UINT dpi)
{
    SizeDialogAt(window, FindClientWidth, FindClientHeight, dpi);

    const LOGFONTW message = MessageFont(dpi);
    const HFONT oldFont = std::exchange(font, CreateFontIndirectW(&message));

    const auto place = [this, dpi](HWND control, int left, int top, int width, int height) {
        SetWindowPos(control, nullptr, Scale(left, dpi), Scale(top, dpi), Scale(width, dpi),
                     Scale(height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    };
    for (const FindControl& laidOut : FindLayout()) {
        const HWND control = Control(laidOut.name);
        if (laidOut.kind != FindControlKind::AnswerTime) {
            place(control, laidOut.left, laidOut.top, laidOut.width, laidOut.height);
        } else {
            place(control, laidOut.left, laidOut.top, laidOut.width - UnitWidth - UnitGap,
                  laidOut.height);
            // The arrows take their room from the field, again at each new size.
            SendMessageW(Control((laidOut.name + std::string(ArrowsSuffix)).c_str()),
                         UDM_SETBUDDY, reinterpret_cast<WPARAM>(control), 0);
            // On the line of the label beside the field.
            const FindControl& label = *FindDialogControl("sLabelFindWait");
            place(Control((laidOut.name + std::string(UnitSuffix)).c_str()),
                  laidOut.left + laidOut.width - UnitWidth, label.top, UnitWidth, label.height);
        }
        // The table's sizes are Tahoma's; a wider message font widens the label instead of
        // cutting its text, and the layout leaves room to its right.
        if (laidOut.kind == FindControlKind::Label) {
            const LayoutRect at = ScaledRect(laidOut, static_cast<int>(dpi));
            SetWindowPos(control, nullptr, 0, 0, std::max(at.width, TextWidth(control, font)),
                         at.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    if (oldFont)
        DeleteObject(oldFont);
}

void FindDialog::Command(int id, int notification)
{
    if (id == IDCANCEL) {  // Escape, through the message loop's dialog keys
        model.Close();
        return;
    }
    const std::string_view name = RowNameOfId(FindLayout(), id, FirstControlId);
    if (notification == BN_CLICKED && name == "sButtonFindStop")
        model.StopOrSearchAgain();
    if (notification == BN_CLICKED && name == "sButtonFindUse")
        model.Use(SelectedRow());
    if (notification == BN_CLICKED && name == "sButtonFindClose")
        model.Close();
    if (notification == LBN_SELCHANGE && name == "sListBoxFound")
        model.SelectionChanged(SelectedRow());
    if (notification == LBN_DBLCLK && name == "sListBoxFound")
        model.Use(SelectedRow());
    if (notification == EN_KILLFOCUS && name == "sSpinEditFindWait")
        AnswerMilliseconds();  // settles what was typed, as a spin field does on leaving
}

HWND FindDialog::Control(const char* name) const
{
    const auto found = controls.find(name);
    return found == controls.end() ? nullptr : found->second;
}

int FindDialog::SelectedRow() const
{
    return static_cast<int>(SendMessageW(Control("sListBoxFound"), LB_GETCURSEL, 0, 0));
}

int FindDialog::AnswerMilliseconds()
{
    const HWND field = Control("sSpinEditFindWait");
    const std::string typed = WindowText(field);
    answerMs = AnswerTimeTyped(typed, answerMs);
    if (typed != std::to_string(answerMs))
        SetWindowTextW(field, std::to_wstring(answerMs).c_str());
    return answerMs;
}

bool FindDialog::KeepSearching()
{
    return SendMessageW(Control("sCheckBoxFindAll"), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void FindDialog::ShowButtons(const FindButtons& buttons)
{
    const HWND stop = Control("sButtonFindStop");
    SetWindowTextW(stop, Wide(buttons.stopText).c_str());
    // A button that loses its use while it has the keyboard hands it to the dialog, so
    // Escape still reaches it.
    const HWND focus = GetFocus();
    EnableWindow(stop, buttons.stopEnabled);
    EnableWindow(Control("sButtonFindUse"), buttons.useEnabled);
    EnableWindow(Control("sButtonFindClose"), buttons.closeEnabled);
    KeepKeysIn(window, focus);
}

void FindDialog::ShowStatus(const std::string& text)
{
    SetWindowTextW(Control("sLabelFindStatus"), Wide(text).c_str());
}

void FindDialog::ShowProgress(int maximum, int value)
{
    const HWND bar = Control("ProgressBarFind");
    SendMessageW(bar, PBM_SETRANGE32, 0, maximum);
    SendMessageW(bar, PBM_SETPOS, value, 0);
}

void FindDialog::ClearFound()
{
    SendMessageW(Control("sListBoxFound"), LB_RESETCONTENT, 0, 0);
}

void FindDialog::AddFound(const std::string& text)
{
    SendMessageW(Control("sListBoxFound"), LB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(Wide(text).c_str()));
}

void FindDialog::SelectFound(int row)
{
    SendMessageW(Control("sListBoxFound"), LB_SETCURSEL, row, 0);
}

void FindDialog::Finish(bool usedDevice)
{
    finished = true;
    used = usedDevice;
    HideFor(window, owner, finishedMessage);
}
