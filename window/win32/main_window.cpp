// The Win32 window: every control of the layout table as a child of the one window (group
// boxes are drawn frames, not parents, so their controls' notifications reach the window
// procedure), scaled by the window's DPI, in the system's message font.
#include "main_window.h"

#include "address_text.h"
#include "dialog_frame.h"
#include "dpi_calls.h"
#include "dpi_scale.h"
#include "find_dialog.h"
#include "fitted_font.h"
#include "main_layout.h"
#include "message_box.h"
#include "number_arrows.h"
#include "object_procedure.h"
#include "placement.h"
#include "port_list.h"
#include "record_file_dialog.h"
#include "system_text.h"

#include <commctrl.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

namespace {

constexpr wchar_t ClassName[] = L"TarnwellMain";
// Without WS_CLIPCHILDREN: a group box leaves its inside to the window to paint.
constexpr DWORD FrameStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
constexpr int FirstControlId = 100;
// Drawn over its frame: the text is raised to the top when it is created.
constexpr char MeasurementFrameName[] = "sEditMeasurement";
constexpr char SpinSuffix[] = "#spin";
// Posted to itself: a list's text is its new selection's only once its notification is over.
constexpr UINT PublishMessage = WM_APP + 2;
// Posted by the Find dialog when it is done, so it is deleted outside its own procedure.
constexpr UINT FindClosedMessage = WM_APP + 3;
// Posted by the Commission dialog when it is done, for the same reason.
constexpr UINT CommissionClosedMessage = WM_APP + 4;
// Posted to itself at start: the box about a refused command line, over the shown window.
constexpr UINT StartProblemMessage = WM_APP + 5;

ControlClass ClassOf(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Label:
        return {WC_STATICW, SS_LEFT | SS_NOPREFIX, 0};
    case ControlKind::GroupBox:
        return {WC_BUTTONW, BS_GROUPBOX, 0};
    case ControlKind::PortList:
        return {WC_COMBOBOXW, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 0};
    case ControlKind::ChoiceList:
        // Not editable: the cycle uses their index unchecked, so they always keep one.
        return {WC_COMBOBOXW, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0};
    case ControlKind::AddressField:
        return {WC_EDITW, ES_NUMBER | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE};
    case ControlKind::Button:
        return {WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP, 0};
    case ControlKind::MeasurementFrame:
        // Disabled, so it takes no input; WM_CTLCOLORSTATIC draws it as an enabled one.
        return {WC_EDITW, ES_READONLY | WS_DISABLED | WS_CLIPSIBLINGS, WS_EX_CLIENTEDGE};
    case ControlKind::MeasurementText:
        return {WC_STATICW, SS_LEFTNOWORDWRAP | SS_CENTERIMAGE | SS_NOPREFIX, 0};
    case ControlKind::DiagnosisText:
        return {WC_STATICW, SS_LEFT | SS_NOPREFIX, 0};
    case ControlKind::InfoText:
        return {WC_STATICW, SS_CENTER | SS_NOPREFIX, 0};
    case ControlKind::RecordText:
        // Broken into lines at spaces, as a path has them.
        return {WC_STATICW, SS_LEFT | SS_NOPREFIX, 0};
    }
    return {WC_STATICW, 0, 0};
}

}  // namespace

MainWindow::MainWindow(const std::vector<std::string>& arguments)
{
    const StartOptions options = ReadStartOptions(arguments, startProblem);
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    RegisterObjectClass<MainWindow>(ClassName, LoadIconW(instance, MAKEINTRESOURCEW(1)));

    measurementColour = GetSysColor(COLOR_WINDOWTEXT);
    if (!CreateWindowExW(0, ClassName, Wide(MainCaption).c_str(), FrameStyle, CW_USEDEFAULT,
                         CW_USEDEFAULT, 0, 0, nullptr, nullptr, instance, this))
        throw std::runtime_error("The window cannot be created.");
    calls.Attach(window);
    CreateControls();
    LayOut(WindowDpi(window));
    FillLists();
    if (options.port)
        SetWindowTextW(Control("sComboBoxPortName"), Wide(*options.port).c_str());
    ShowStartOptions(options, *this);
    if (!startProblem.empty())
        PostMessageW(window, StartProblemMessage, 0, 0);

    model.Start();
}

MainWindow::~MainWindow()
{
    if (window)
        DestroyWindow(window);
}

void MainWindow::Show(int showCommand)
{
    // Centred on the work area of the screen it opens on, frame included.
    RECT frame;
    GetWindowRect(window, &frame);
    const RECT work = WorkArea(window);
    const POINT at =
        CentredOver(work, {frame.right - frame.left, frame.bottom - frame.top}, work);
    SetWindowPos(window, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(window, showCommand);
    UpdateWindow(window);
    // First in the tab order: the technician types the COM port at once.
    SetFocus(Control("sComboBoxPortName"));
}

LRESULT MainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case MessageQueueCalls::WakeMessage:
        calls.RunPosted();
        return 0;
    case PublishMessage:
        model.SelectionsChanged();
        return 0;
    case FindClosedMessage:
        FindClosed();
        return 0;
    case CommissionClosedMessage:
        CommissionClosed();
        return 0;
    case StartProblemMessage:
        ShowMessage(startProblem, StartProblemCaption, MessageIcon::Error, "");
        return 0;
    case WM_COMMAND:
        Command(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<LRESULT>(
            StaticColours(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam)));
    case WM_DPICHANGED:
        TakeSuggestedPlace(window, lParam);
        LayOut(HIWORD(wParam));
        return 0;
    case WM_ACTIVATE:
        // Back from the monitor or another program, the keyboard is where the technician
        // left it; the port list when the window first opens.
        focus.Activated(window, wParam, Control("sComboBoxPortName"));
        return 0;
    case WM_ENDSESSION:
        // Once every program has returned from this with the session ending, Windows may end
        // the process with no WM_DESTROY: a commissioning run records its sensor under way now.
        // Before a run there is nothing to record, and the record's file dialog may be open,
        // with the dialog's own code beneath it waiting to return.
        if (wParam && commissionDialog && commissionDialog->RunUnderWay())
            commissionDialog.reset();
        return 0;
    case WM_DESTROY:
        Destroy();
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void MainWindow::CreateControls()
{
    const auto layout = MainLayout();
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const LayoutControl& laidOut = layout[i];
        const ControlClass c = ClassOf(laidOut.kind);
        // Out of the table's tab order, as the monitor's button: its accelerator reaches it.
        const DWORD tabStop = laidOut.tabPosition < 0 ? WS_TABSTOP : 0;
        const HWND control = CreateChild(window, {c.className, c.style & ~tabStop, c.exStyle},
                                         laidOut.text, FirstControlId + i);
        controls[laidOut.name] = control;
        if (laidOut.kind == ControlKind::AddressField)
            controls[laidOut.name + std::string(SpinSuffix)] =
                CreateNumberArrows(window, FirstAddress, LastAddress);
        if (laidOut.kind == ControlKind::MeasurementText)
            SetWindowPos(control, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    std::wstring info;
    for (const std::string& line : InfoLines())
        info += (info.empty() ? L"" : L"\r\n") + Wide(line);
    SetWindowTextW(Control("sLabelInfo"), info.c_str());
}

void MainWindow::LayOut(UINT dpi)
{
    RECT frame{0, 0, Scale(MainClientWidth, dpi), Scale(MainClientHeight, dpi)};
    AdjustFrameAt(frame, FrameStyle, 0, dpi);
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    messageFace = MessageFont(dpi);
    const HFONT oldFont = std::exchange(font, CreateFontIndirectW(&messageFace));
    layoutDpi = dpi;
    measurementFace = MeasurementFont(dpi);

    for (const LayoutControl& laidOut : MainLayout()) {
        // Group boxes only frame their controls: the layout's group-relative places become
        // places in the window.
        int left = laidOut.left;
        int top = laidOut.top;
        if (*laidOut.parent) {
            left += MainControl(laidOut.parent)->left;
            top += MainControl(laidOut.parent)->top;
        }
        int height = Scale(laidOut.height, dpi);
        // A drop-down list's height is that of its open list.
        if (laidOut.kind == ControlKind::PortList || laidOut.kind == ControlKind::ChoiceList)
            height += Scale(ListRowHeight, dpi) * ListRowsShown + 2;
        const HWND control = Control(laidOut.name);
        int width = Scale(laidOut.width, dpi);
        // The table's sizes are Tahoma's; a wider message font widens the label instead of
        // cutting its text, and the layout leaves room to the right of every label.
        if (laidOut.kind == ControlKind::Label)
            width = std::max(width, TextWidth(control, font));
        SetWindowPos(control, nullptr, Scale(left, dpi), Scale(top, dpi), width, height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        if (laidOut.kind != ControlKind::MeasurementText &&
            laidOut.kind != ControlKind::DiagnosisText)
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        if (laidOut.kind == ControlKind::PortList || laidOut.kind == ControlKind::ChoiceList)
            SendMessageW(control, CB_SETMINVISIBLE, ListRowsShown, 0);
        // The arrows take their room from the field, again at each new size.
        if (laidOut.kind == ControlKind::AddressField)
            SendMessageW(Control((laidOut.name + std::string(SpinSuffix)).c_str()), UDM_SETBUDDY,
                         reinterpret_cast<WPARAM>(control), 0);
    }
    model.Refit();
    if (oldFont)
        DeleteObject(oldFont);
}

void MainWindow::FillLists()
{
    portChoices = FillPortList(Control("sComboBoxPortName"), true);
    for (const LayoutControl& laidOut : MainLayout()) {
        if (laidOut.kind == ControlKind::AddressField)
            SetWindowTextW(Control(laidOut.name), Wide(laidOut.text).c_str());
        if (laidOut.items == ListContent::None)
            continue;
        const HWND list = Control(laidOut.name);
        for (const std::string& item : ListItems(laidOut.items))
            SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
        SendMessageW(list, CB_SETCURSEL, laidOut.selected, 0);
    }
}

void MainWindow::Command(int id, int notification)
{
    if (id == IDCANCEL) {  // Escape, through the message loop's dialog keys
        if (MainWindowModel::KeyCloses(MainKey::Escape))
            PostMessageW(window, WM_CLOSE, 0, 0);
        return;
    }
    const auto layout = MainLayout();
    const int index = id - FirstControlId;
    if (index < 0 || index >= static_cast<int>(layout.size()))
        return;
    const LayoutControl& laidOut = layout[index];
    switch (laidOut.kind) {
    case ControlKind::Button:
        if (notification == BN_CLICKED && std::string(laidOut.name) == "sButtonSet")
            sButtonSetClick();
        if (notification == BN_CLICKED && std::string(laidOut.name) == "sButtonMonitor")
            sButtonMonitorClick();
        if (notification == BN_CLICKED && std::string(laidOut.name) == "sButtonTrend")
            sButtonTrendClick();
        if (notification == BN_CLICKED && std::string(laidOut.name) == "sButtonRecord")
            model.RecordClicked();
        if (notification == BN_CLICKED && std::string(laidOut.name) == "sButtonFind")
            sButtonFindClick();
        if (notification == BN_CLICKED && std::string(laidOut.name) == "sButtonCommission")
            sButtonCommissionClick();
        break;
    case ControlKind::PortList:
    case ControlKind::ChoiceList:
        if (notification == CBN_DROPDOWN && laidOut.kind == ControlKind::PortList)
            portChoices = FillPortList(Control(laidOut.name), false);
        if (notification == CBN_SELCHANGE || notification == CBN_EDITCHANGE)
            PostMessageW(window, PublishMessage, 0, 0);
        break;
    case ControlKind::AddressField:
        if (notification == EN_KILLFOCUS)
            SettleAddress(laidOut.name);
        if (notification == EN_CHANGE)
            model.SelectionsChanged();
        break;
    default:
        break;
    }
}

HBRUSH MainWindow::StaticColours(HWND control, HDC dc)
{
    const bool text = control == Control("StaticTextMeasurement");
    const bool field = text || control == Control(MeasurementFrameName);
    // Labels and group boxes on the window's button face: left to the system, Wine fills a
    // group box's inside in black.
    const int background = field ? COLOR_WINDOW : COLOR_BTNFACE;
    SetTextColor(dc, text ? measurementColour : GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(background));
    return GetSysColorBrush(background);
}

HWND MainWindow::Control(const char* name) const
{
    const auto found = controls.find(name);
    return found == controls.end() ? nullptr : found->second;
}

const char* MainWindow::ListName(MainList list)
{
    switch (list) {
    case MainList::Baudrate:
        return "sComboBoxBaudrate";
    case MainList::BaudrateNew:
        return "sComboBoxBaudrate_new";
    case MainList::Parity:
        return "sComboBoxParity";
    case MainList::ParityNew:
        return "sComboBoxParity_new";
    case MainList::Direction:
        break;
    }
    return "sComboBoxDirection";
}

const char* MainWindow::FieldName(MainAddress field)
{
    return field == MainAddress::Current ? "sSpinEditAddress" : "sSpinEditAddress_new";
}

const char* MainWindow::TextName(MainText box)
{
    return box == MainText::Measurement ? "StaticTextMeasurement" : "sLabelDiagnosis";
}

const LOGFONTW& MainWindow::Face(MainText box) const
{
    return box == MainText::Measurement ? measurementFace : messageFace;
}

void MainWindow::SettleAddress(const char* name)
{
    if (const std::optional<int> settled = AddressSettled(WindowText(Control(name))))
        if (WindowText(Control(name)) != std::to_string(*settled))
            SetWindowTextW(Control(name), std::to_wstring(*settled).c_str());
}

void MainWindow::sButtonSetClick()
{
    // Leaving an address field settles what was typed into it before the request counts.
    SetFocus(Control("sButtonSet"));
    model.SetClicked();
}

void MainWindow::sButtonMonitorClick()
{
    // One monitor at a time: a second click brings the open one to the front.
    if (monitor && monitor->IsOpen())
        monitor->Raise();
    else
        monitor = std::make_unique<MonitorWindow>(window, model.Frames());
}

void MainWindow::sButtonTrendClick()
{
    // One trend at a time, as the monitor.
    if (trend && trend->IsOpen())
        trend->Raise();
    else
        trend = std::make_unique<TrendWindow>(window, model.Trend());
}

void MainWindow::sButtonFindClick()
{
    const std::optional<SearchSettings> settings = model.FindOpening();
    if (!settings)
        return;
    findDialog = std::make_unique<FindDialog>(window, FindClosedMessage, *settings,
                                              model.Worker(), calls, model.Port());
}

void MainWindow::FindClosed()
{
    const std::unique_ptr<FindDialog> dialog = std::move(findDialog);
    if (!dialog)
        return;
    SetFocus(Control("sButtonFind"));
    model.FindClosed(dialog->Used() ? &dialog->Chosen() : nullptr);
}

void MainWindow::sButtonCommissionClick()
{
    const std::optional<CommissionPlan> defaults = model.CommissionOpening();
    if (!defaults)
        return;
    commissionDialog = std::make_unique<CommissionDialog>(
        window, CommissionClosedMessage, *defaults, model.Worker(), calls, &model.Frames());
}

void MainWindow::CommissionClosed()
{
    const std::unique_ptr<CommissionDialog> dialog = std::move(commissionDialog);
    if (!dialog)
        return;
    SetFocus(Control("sButtonCommission"));
    model.CommissionClosed();
}

void MainWindow::Destroy()
{
    if (!window)
        return;
    // The dialogs first, while the worker, the calls and the port their jobs use still exist.
    findDialog.reset();
    commissionDialog.reset();
    model.Shutdown();
    monitor.reset();  // its window went before this one, as an owned window does
    trend.reset();
    DeleteObject(font);
    for (HFONT fitted : fittedFonts)
        DeleteObject(fitted);
    window = nullptr;
}

std::string MainWindow::PortNameText()
{
    return ChosenPort(WindowText(Control("sComboBoxPortName")), portChoices);
}

int MainWindow::ListIndex(MainList list)
{
    return static_cast<int>(SendMessageW(Control(ListName(list)), CB_GETCURSEL, 0, 0));
}

int MainWindow::AddressValue(MainAddress field)
{
    return AddressRead(WindowText(Control(FieldName(field))));
}

void MainWindow::SelectListIndex(MainList list, int index)
{
    SendMessageW(Control(ListName(list)), CB_SETCURSEL, index, 0);
}

void MainWindow::SetAddressValue(MainAddress field, int address)
{
    const int settled = AddressSettled(std::to_string(address)).value_or(FirstAddress);
    SetWindowTextW(Control(FieldName(field)), std::to_wstring(settled).c_str());
}

double MainWindow::LaidOutPoints(MainText box)
{
    return FontPoints(Face(box), layoutDpi);
}

bool MainWindow::TextFits(MainText box, const std::string& text, double points)
{
    RECT room;
    GetClientRect(Control(TextName(box)), &room);
    const HFONT sized = SizedFont(Face(box), layoutDpi, points);
    const bool fits = TextFitsRoom(sized, Wide(text), {room.right, room.bottom},
                                   box == MainText::Diagnosis);
    DeleteObject(sized);
    return fits;
}

void MainWindow::ShowText(MainText box, const std::string& text, TextColour colour,
                          double points)
{
    const HWND control = Control(TextName(box));
    if (box == MainText::Measurement)
        measurementColour = RGB(colour.red, colour.green, colour.blue);
    HFONT& fitted = fittedFonts[static_cast<int>(box)];
    const HFONT old = std::exchange(fitted, SizedFont(Face(box), layoutDpi, points));
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(fitted), FALSE);
    SetWindowTextW(control, Wide(text).c_str());
    InvalidateRect(control, nullptr, TRUE);
    if (old)
        DeleteObject(old);
}

void MainWindow::ShowMessage(const std::string& text, const std::string& caption,
                             MessageIcon icon, const std::string& details)
{
    ShowModalMessage(window, text, caption, icon, details);
}

void MainWindow::ShowDirectionStatus(const std::string& words)
{
    const HWND label = Control("sLabelDirectionInUse");
    SetWindowTextW(label, Wide(words).c_str());
    InvalidateRect(label, nullptr, TRUE);
}

void MainWindow::ShowException(const std::string& what)
{
    ShowExceptionBox(window, what);
}

std::string MainWindow::ChooseRecordFile(const std::string& offered)
{
    return ChooseRecordFileIn(window, offered, RecordChooserCaption, RecordFilesText,
                              RecordAllFilesText);
}

void MainWindow::ShowRecord(const std::string& buttonText, const std::string& words)
{
    SetWindowTextW(Control("sButtonRecord"), Wide(buttonText).c_str());
    SetWindowTextW(Control("sLabelRecord"), Wide(words).c_str());
}
