// The Win32 Commission dialog: a popup owned by the main window, which it disables while it
// is open, as a window-modal Qt dialog does; its keys (Tab, Enter, Escape) come through the
// main message loop's IsDialogMessage, which asks the dialog for its default button.
#include "commission_dialog.h"

#include "commission_dialog_layout.h"
#include "commission_job.h"
#include "control_table.h"
#include "dialog_frame.h"
#include "dpi_calls.h"
#include "dpi_scale.h"
#include "local_time_stamp.h"
#include "object_procedure.h"
#include "record_file_dialog.h"
#include "system_text.h"

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <utility>

namespace {

// The window class registered for this dialog and passed to CreateDialogFrame.
constexpr wchar_t ClassName[] = L"TarnwellCommission";
// Enter presses it wherever the keyboard is, but on another push button.
constexpr CommissionId DefaultButton = CommissionId::StartButton;
// Typed for the sensor under way, so open during the run as well.
constexpr CommissionId LabelField = CommissionId::LabelField;

// The plan's fields and where each lives; the same for reading and showing them.
constexpr std::pair<CommissionId, std::string CommissionFields::*> TextFields[] = {
    {CommissionId::ArrivalAddressField, &CommissionFields::arrivalAddress},
    {CommissionId::FirstAddressField, &CommissionFields::firstAddress},
    {CommissionId::StepField, &CommissionFields::step},
    {CommissionId::CountField, &CommissionFields::count},
    {CommissionId::AddressListField, &CommissionFields::addresses},
    {CommissionId::RecordField, &CommissionFields::recordPath},
};
// Combo boxes whose selection index is the field's value, read with CB_GETCURSEL and shown with
// CB_SETCURSEL.
constexpr std::pair<CommissionId, int CommissionFields::*> ListFields[] = {
    {CommissionId::ArrivalBaudList, &CommissionFields::arrivalBaudIndex},
    {CommissionId::ArrivalParityList, &CommissionFields::arrivalParityIndex},
    {CommissionId::NewBaudList, &CommissionFields::newBaudIndex},
    {CommissionId::NewParityList, &CommissionFields::newParityIndex},
};
// The check box read into and shown from searchEach.
constexpr CommissionId SearchBox = CommissionId::SearchEachBox;

// Given to the model as its clock, so its time stamps are local time.
std::string Now()
{
    return LocalTimeStamp(std::chrono::system_clock::now());
}

}  // namespace

// The model is built first, holding the job on the given worker and port. The frame is created
// before any control, and a failure throws so no half-made dialog remains. Controls are laid out
// at the owner's DPI before the model opens, and focus goes to the first control of the tab chain.
CommissionDialog::CommissionDialog(HWND owner, UINT finishedMessage,
                                   const CommissionPlan& defaults, LineWorker& worker,
                                   ThreadCalls& calls, LineTap* tap)
    : owner(owner)
    , finishedMessage(finishedMessage)
    , model(*this, defaults,
            std::make_unique<CommissionJob>(worker, calls, defaults.portName, defaults.direction, tap), Now)
{
    RegisterObjectClass<CommissionDialog>(ClassName, nullptr);
    if (!CreateDialogFrame(ClassName, CommissionCaption, owner, this))
        throw std::runtime_error("The Commission sensors dialog cannot be created.");
    CreateControls();
    FillLists();
    AddColumns();
    LayOut(WindowDpi(owner));
    model.Open();
    ShowOver(window, owner);
    SetFocus(Control(CommissionTabChain().front()->id));
}

CommissionDialog::~CommissionDialog()
{
    // The owner is re-enabled here only if Finish never ran.
    if (!finished)
        EnableWindow(owner, TRUE);
    if (window) {
        // The timer stops before the window goes, so no timer message arrives for a destroyed
        // window; the font is deleted only after the controls using it are destroyed.
        timer.Stop(window);
        DestroyWindow(window);
    }
    if (font)
        DeleteObject(font);
}

LRESULT CommissionDialog::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        // The low word of wParam is the control's id, the high word its notification code.
        Command(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case DM_GETDEFID: {
        // Enter, when no push button has the keyboard: IsDialogMessage asks this window, as
        // it asks a dialog box, and presses the button named here if it is enabled.
        const auto id = GetDlgCtrlID(Control(DefaultButton));
        return MAKELRESULT(id, DC_HASDEFID);
    }
    case WM_TIMER:
        // Only timer messages that timer.Fired accepts reach the model.
        if (timer.Fired(window, wParam))
            model.TimerFired();
        return 0;
    // The model decides what closing means; DefWindowProc is not called, so the window is not
    // destroyed here.
    case WM_CLOSE:  // the close box: as Close
        model.Close();
        return 0;
    case WM_CTLCOLORSTATIC:  // the step on the button face as well
        return ButtonFaceColours(wParam);
    // The window first moves to the rectangle Windows suggests, then everything is laid out again
    // at the new DPI taken from wParam.
    case WM_DPICHANGED:
        TakeSuggestedPlace(window, lParam);
        LayOut(HIWORD(wParam));
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void CommissionDialog::CreateControls()
{
    controls.Create(window, CommissionLayout(),
                    CreationOrder(CommissionLayout(), CommissionTabChain()), DefaultButton);
}

// Rows without list content are skipped; each list starts with the selection its layout row gives.
void CommissionDialog::FillLists()
{
    for (const LayoutRow<CommissionId>& laidOut : CommissionLayout()) {
        if (laidOut.items == ListContent::None)
            continue;
        const HWND list = Control(laidOut.id);
        for (const std::string& item : ListItems(laidOut.items))
            SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
        SendMessageW(list, CB_SETCURSEL, laidOut.selected, 0);
    }
}

// The style bits are passed as both mask and value, so only full-row select and grid lines change;
// each column's subitem index follows its position in CommissionColumns.
void CommissionDialog::AddColumns()
{
    const HWND table = Control(CommissionId::DoneTable);
    SendMessageW(table, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES,
                 LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    int index = 0;
    for (const CommissionColumn& laidOut : CommissionColumns()) {
        std::wstring text = Wide(laidOut.text);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_SUBITEM;
        column.pszText = text.data();
        column.iSubItem = index;
        SendMessageW(table, LVM_INSERTCOLUMNW, index++, reinterpret_cast<LPARAM>(&column));
    }
}

// The new font is created before any control is placed, and the old one is deleted only after
// every control has the new one, so no control is left with a deleted font. Column widths are
// given at 96 dpi and scaled to dpi.
void CommissionDialog::LayOut(UINT dpi)
{
    SizeDialogAt(window, CommissionClientWidth, CommissionClientHeight, dpi);

    const LOGFONTW message = MessageFont(dpi);
    const HFONT oldFont = std::exchange(font, CreateFontIndirectW(&message));

    for (const LayoutRow<CommissionId>& laidOut : CommissionLayout())
        PlaceControl(Control(laidOut.id), laidOut.kind,
                     {laidOut.left, laidOut.top, laidOut.width, laidOut.height}, dpi, font);
    const HWND table = Control(CommissionId::DoneTable);
    int index = 0;
    for (const CommissionColumn& laidOut : CommissionColumns())
        SendMessageW(table, LVM_SETCOLUMNWIDTH, index++, Scale(laidOut.width, dpi));
    if (oldFont)
        DeleteObject(oldFont);
}

void CommissionDialog::Command(int id, int notification)
{
    if (id == IDCANCEL) {  // Escape, through the message loop's dialog keys
        model.Close();
        return;
    }
    // An id the table does not know gives an empty optional, which matches none of the controls
    // below, so nothing happens.
    const std::optional<CommissionId> control = controls.IdOf(id);
    if (notification == BN_CLICKED && control == CommissionId::StartButton)
        model.Continue();
    if (notification == BN_CLICKED && control == CommissionId::SkipButton)
        model.Skip();
    if (notification == BN_CLICKED && control == CommissionId::StopButton)
        model.Stop();
    if (notification == BN_CLICKED && control == CommissionId::CloseButton)
        model.Close();
    if (notification == BN_CLICKED && control == CommissionId::BrowseButton)
        model.BrowseRecord();
    if (notification == EN_CHANGE && control == LabelField)
        model.LabelChanged();
}

HWND CommissionDialog::Control(CommissionId id) const
{
    return controls[id];
}

CommissionFields CommissionDialog::Fields()
{
    CommissionFields fields;
    // Reading and ShowFields use the same member-pointer tables, so a field added to a table is
    // read and shown alike.
    for (const auto& [name, field] : TextFields)
        fields.*field = WindowText(Control(name));
    for (const auto& [name, field] : ListFields)
        fields.*field = static_cast<int>(SendMessageW(Control(name), CB_GETCURSEL, 0, 0));
    fields.searchEach = SendMessageW(Control(SearchBox), BM_GETCHECK, 0, 0) == BST_CHECKED;
    return fields;
}

void CommissionDialog::ShowFields(const CommissionFields& fields)
{
    for (const auto& [name, field] : TextFields)
        SetWindowTextW(Control(name), Wide(fields.*field).c_str());
    for (const auto& [name, field] : ListFields)
        SendMessageW(Control(name), CB_SETCURSEL, fields.*field, 0);
    SendMessageW(Control(SearchBox), BM_SETCHECK, fields.searchEach ? BST_CHECKED : BST_UNCHECKED,
                 0);
}

std::string CommissionDialog::LabelText()
{
    return WindowText(Control(LabelField));
}

void CommissionDialog::SetLabelText(const std::string& text)
{
    SetWindowTextW(Control(LabelField), Wide(text).c_str());
}

void CommissionDialog::ShowLabelCaption(const std::string& text)
{
    SetWindowTextW(Control(CommissionId::LabelCaption), Wide(text).c_str());
}

void CommissionDialog::ShowButtons(const CommissionButtons& buttons)
{
    SetWindowTextW(Control(DefaultButton), Wide(buttons.continueText).c_str());
    // Focus is taken before any control is disabled and handed to KeepKeysIn once the buttons have
    // their new states.
    const HWND focus = GetFocus();
    for (const LayoutRow<CommissionId>& laidOut : CommissionLayout())
        if (CommissionPlanControl(laidOut))
            EnableWindow(Control(laidOut.id), buttons.planEnabled);
    EnableWindow(Control(DefaultButton), buttons.continueEnabled);
    EnableWindow(Control(CommissionId::SkipButton), buttons.skipEnabled);
    EnableWindow(Control(CommissionId::StopButton), buttons.stopEnabled);
    EnableWindow(Control(CommissionId::CloseButton), buttons.closeEnabled);
    KeepKeysIn(window, focus);
}

void CommissionDialog::ShowStep(const std::string& text)
{
    SetWindowTextW(Control(CommissionId::StepText), Wide(text).c_str());
}

void CommissionDialog::AddDone(const std::array<std::string, 7>& columns)
{
    const HWND table = Control(CommissionId::DoneTable);
    // The new row goes after the last one; column 0 inserts the item and the other columns set its
    // subitems.
    const int row = static_cast<int>(SendMessageW(table, LVM_GETITEMCOUNT, 0, 0));
    for (int column = 0; column < static_cast<int>(columns.size()); ++column) {
        std::wstring text = Wide(columns[column]);
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.iSubItem = column;
        item.pszText = text.data();
        SendMessageW(table, column == 0 ? LVM_INSERTITEMW : LVM_SETITEMTEXTW, row,
                     reinterpret_cast<LPARAM>(&item));
    }
    // The newest row in sight, as the technician reads down the line.
    SendMessageW(table, LVM_ENSUREVISIBLE, row, FALSE);
}

std::string CommissionDialog::ChooseRecordFile(const std::string& path)
{
    return ChooseRecordFileIn(window, path, CommissionRecordChooserCaption,
                              CommissionRecordFilesText, CommissionAllFilesText);
}

void CommissionDialog::StartTimer(int milliseconds)
{
    timer.Start(window, milliseconds);
}

void CommissionDialog::StopTimer()
{
    timer.Stop(window);
}

void CommissionDialog::Finish()
{
    // Set first so the destructor does not re-enable the owner; stopping the timer ends further
    // TimerFired calls.
    finished = true;
    timer.Stop(window);
    HideFor(window, owner, finishedMessage);
}
