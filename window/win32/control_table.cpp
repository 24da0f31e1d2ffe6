// One switch for every kind of every table, so a kind looks and behaves the same in each
// window.
#include "control_table.h"

#include "dpi_scale.h"
#include "main_layout.h"

#include <commctrl.h>

#include <algorithm>

ControlClass ClassOf(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Label:
    case ControlKind::LabelCaption:
    case ControlKind::DiagnosisText:
    case ControlKind::StatusText:
    case ControlKind::StepText:
    // Broken into lines at spaces, as a path has them.
    case ControlKind::RecordText:
        return {WC_STATICW, SS_LEFT | SS_NOPREFIX, 0};
    case ControlKind::GroupBox:
        return {WC_BUTTONW, BS_GROUPBOX, 0};
    case ControlKind::PortList:
        return {WC_COMBOBOXW, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 0};
    case ControlKind::ChoiceList:
        // Not editable: the cycle and the plan use their index unchecked, so they always
        // keep one.
        return {WC_COMBOBOXW, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0};
    case ControlKind::AddressField:
    case ControlKind::AnswerTime:
        // Latin digits only, as everywhere in the tool.
        return {WC_EDITW, ES_NUMBER | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE};
    case ControlKind::NumberField:
    case ControlKind::TextField:
        // Not ES_NUMBER: the model names a wrong number in words instead of the field
        // swallowing keys silently.
        return {WC_EDITW, ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE};
    case ControlKind::Button:
        return {WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP, 0};
    case ControlKind::CheckBox:
        return {WC_BUTTONW, BS_AUTOCHECKBOX | WS_TABSTOP, 0};
    case ControlKind::MeasurementFrame:
        // Disabled, so it takes no input; WM_CTLCOLORSTATIC draws it as an enabled one.
        return {WC_EDITW, ES_READONLY | WS_DISABLED | WS_CLIPSIBLINGS, WS_EX_CLIENTEDGE};
    case ControlKind::MeasurementText:
        return {WC_STATICW, SS_LEFTNOWORDWRAP | SS_CENTERIMAGE | SS_NOPREFIX, 0};
    case ControlKind::InfoText:
        return {WC_STATICW, SS_CENTER | SS_NOPREFIX, 0};
    case ControlKind::ProgressBar:
        return {PROGRESS_CLASSW, 0, 0};
    case ControlKind::FoundList:
        return {WC_LISTBOXW, LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP,
                WS_EX_CLIENTEDGE};
    case ControlKind::DoneTable:
        return {WC_LISTVIEWW,
                LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER | WS_TABSTOP,
                WS_EX_CLIENTEDGE};
    }
    return {WC_STATICW, 0, 0};
}

void PlaceControl(HWND control, ControlKind kind, const LayoutRect& at96, UINT dpi, HFONT font)
{
    const bool list = kind == ControlKind::PortList || kind == ControlKind::ChoiceList;
    int width = Scale(at96.width, dpi);
    if (kind == ControlKind::Label)
        width = std::max(width, TextWidth(control, font));
    int height = Scale(at96.height, dpi);
    if (list)
        height += Scale(ListRowHeight, dpi) * ListRowsShown + 2;
    SetWindowPos(control, nullptr, Scale(at96.left, dpi), Scale(at96.top, dpi), width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (kind != ControlKind::MeasurementText && kind != ControlKind::DiagnosisText)
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (list)
        SendMessageW(control, CB_SETMINVISIBLE, ListRowsShown, 0);
}
