// The Win32 window: every control of the layout table as a child of the one window (group
// boxes are drawn frames, not parents, so their controls' notifications reach the window
// procedure), scaled by the window's DPI, in the system's message font.
#include "main_window.h"

#include "address_text.h"
#include "control_table.h"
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
// Posted to itself: a list's text is its new selection's only once its notification is over.
constexpr UINT PublishMessage = WM_APP + 2;
// Posted by the Find dialog when it is done, so it is deleted outside its own procedure.
constexpr UINT FindClosedMessage = WM_APP + 3;
// Posted by the Commission dialog when it is done, for the same reason.
constexpr UINT CommissionClosedMessage = WM_APP + 4;
// Posted to itself at start: the box about a refused command line, over the shown window.
constexpr UINT StartProblemMessage = WM_APP + 5;

// One window of its kind at a time: opened again, the open one comes to the front.
template <class Window, class... Arguments>
void OpenOrRaise(std::unique_ptr<Window>& opened, Arguments&... arguments)
{
    if (opened && opened->IsOpen())
        opened->Raise();
    else
        opened = std::make_unique<Window>(arguments...);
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
        SetWindowTextW(Control(MainId::PortList), Wide(*options.port).c_str());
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
    SetFocus(Control(MainId::PortList));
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
        focus.Activated(window, wParam, Control(MainId::PortList));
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
    // Out of the table's tab order, as the monitor's button: its accelerator reaches it.
    controls.Create(window, MainLayout(), TableOrder(MainLayout()));
    for (const LayoutRow<MainId>& laidOut : MainLayout()) {
        if (laidOut.kind == ControlKind::AddressField)
            arrows[laidOut.id] = CreateNumberArrows(window, FirstAddress, LastAddress);
        // Drawn over its frame: the text is raised to the top.
        if (laidOut.kind == ControlKind::MeasurementText)
            SetWindowPos(controls[laidOut.id], HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    std::wstring info;
    for (const std::string& line : InfoLines())
        info += (info.empty() ? L"" : L"\r\n") + Wide(line);
    SetWindowTextW(Control(MainId::InfoText), info.c_str());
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

    for (const LayoutRow<MainId>& laidOut : MainLayout()) {
        // Group boxes only frame their controls: the layout's group-relative places become
        // places in the window.
        LayoutRect at{laidOut.left, laidOut.top, laidOut.width, laidOut.height};
        if (laidOut.group) {
            at.left += MainControl(*laidOut.group).left;
            at.top += MainControl(*laidOut.group).top;
        }
        const HWND control = controls[laidOut.id];
        PlaceControl(control, laidOut.kind, at, dpi, font);
        // The arrows take their room from the field, again at each new size.
        if (laidOut.kind == ControlKind::AddressField)
            SendMessageW(arrows.at(laidOut.id), UDM_SETBUDDY, reinterpret_cast<WPARAM>(control),
                         0);
    }
    model.Refit();
    if (oldFont)
        DeleteObject(oldFont);
}

void MainWindow::FillLists()
{
    portChoices = FillPortList(Control(MainId::PortList), true);
    for (const LayoutRow<MainId>& laidOut : MainLayout()) {
        if (laidOut.kind == ControlKind::AddressField)
            SetWindowTextW(Control(laidOut.id), Wide(laidOut.text).c_str());
        if (laidOut.items == ListContent::None)
            continue;
        const HWND list = Control(laidOut.id);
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
    const std::optional<MainId> control = controls.IdOf(id);
    if (!control)
        return;
    switch (MainControl(*control).kind) {
    case ControlKind::Button:
        if (notification == BN_CLICKED)
            Clicked(*control);
        break;
    case ControlKind::PortList:
    case ControlKind::ChoiceList:
        if (notification == CBN_DROPDOWN && *control == MainId::PortList)
            portChoices = FillPortList(Control(MainId::PortList), false);
        if (notification == CBN_SELCHANGE || notification == CBN_EDITCHANGE)
            PostMessageW(window, PublishMessage, 0, 0);
        break;
    case ControlKind::AddressField:
        if (notification == EN_KILLFOCUS)
            SettleAddress(*control);
        if (notification == EN_CHANGE)
            model.SelectionsChanged();
        break;
    default:
        break;
    }
}

void MainWindow::Clicked(MainId button)
{
    switch (button) {
    case MainId::SetButton:
        RequestSet();
        break;
    case MainId::MonitorButton:
        OpenMonitor();
        break;
    case MainId::TrendButton:
        OpenTrend();
        break;
    case MainId::RecordButton:
        model.RecordClicked();
        break;
    case MainId::FindButton:
        OpenFind();
        break;
    case MainId::CommissionButton:
        OpenCommission();
        break;
    default:
        break;
    }
}

HBRUSH MainWindow::StaticColours(HWND control, HDC dc)
{
    const bool text = control == Control(MainId::MeasurementText);
    const bool field = text || control == Control(MainId::MeasurementFrame);
    // Labels and group boxes on the window's button face: left to the system, Wine fills a
    // group box's inside in black.
    const int background = field ? COLOR_WINDOW : COLOR_BTNFACE;
    SetTextColor(dc, text ? measurementColour : GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(background));
    return GetSysColorBrush(background);
}

HWND MainWindow::Control(MainId id) const
{
    return controls[id];
}

MainId MainWindow::ListId(MainList list)
{
    switch (list) {
    case MainList::Baudrate:
        return MainId::BaudList;
    case MainList::BaudrateNew:
        return MainId::NewBaudList;
    case MainList::Parity:
        return MainId::ParityList;
    case MainList::ParityNew:
        return MainId::NewParityList;
    case MainList::Direction:
        break;
    }
    return MainId::DirectionList;
}

MainId MainWindow::FieldId(MainAddress field)
{
    return field == MainAddress::Current ? MainId::AddressField : MainId::NewAddressField;
}

MainId MainWindow::TextId(MainText box)
{
    return box == MainText::Measurement ? MainId::MeasurementText : MainId::DiagnosisText;
}

const LOGFONTW& MainWindow::Face(MainText box) const
{
    return box == MainText::Measurement ? measurementFace : messageFace;
}

void MainWindow::SettleAddress(MainId field)
{
    if (const std::optional<int> settled = AddressSettled(WindowText(Control(field))))
        if (WindowText(Control(field)) != std::to_string(*settled))
            SetWindowTextW(Control(field), std::to_wstring(*settled).c_str());
}

void MainWindow::RequestSet()
{
    // Leaving an address field settles what was typed into it before the request counts.
    SetFocus(Control(MainId::SetButton));
    model.SetClicked();
}

void MainWindow::OpenMonitor()
{
    OpenOrRaise(monitor, window, model.Frames());
}

void MainWindow::OpenTrend()
{
    OpenOrRaise(trend, window, model.Trend());
}

void MainWindow::OpenFind()
{
    const std::optional<SearchSettings> settings = model.FindOpening();
    if (!settings)
        return;
    findDialog = std::make_unique<FindDialog>(window, FindClosedMessage, *settings,
                                              model.Worker(), calls, model.Port(),
                                              model.Master());
}

void MainWindow::FindClosed()
{
    const std::unique_ptr<FindDialog> dialog = std::move(findDialog);
    if (!dialog)
        return;
    SetFocus(Control(MainId::FindButton));
    model.FindClosed(dialog->Used() ? &dialog->Chosen() : nullptr);
}

void MainWindow::OpenCommission()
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
    SetFocus(Control(MainId::CommissionButton));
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
    return ChosenPort(WindowText(Control(MainId::PortList)), portChoices);
}

int MainWindow::ListIndex(MainList list)
{
    return static_cast<int>(SendMessageW(Control(ListId(list)), CB_GETCURSEL, 0, 0));
}

int MainWindow::AddressValue(MainAddress field)
{
    return AddressRead(WindowText(Control(FieldId(field))));
}

void MainWindow::SelectListIndex(MainList list, int index)
{
    SendMessageW(Control(ListId(list)), CB_SETCURSEL, index, 0);
}

void MainWindow::SetAddressValue(MainAddress field, int address)
{
    const int settled = AddressSettled(std::to_string(address)).value_or(FirstAddress);
    SetWindowTextW(Control(FieldId(field)), std::to_wstring(settled).c_str());
}

double MainWindow::LaidOutPoints(MainText box)
{
    return FontPoints(Face(box), layoutDpi);
}

bool MainWindow::TextFits(MainText box, const std::string& text, double points)
{
    RECT room;
    GetClientRect(Control(TextId(box)), &room);
    const HFONT sized = SizedFont(Face(box), layoutDpi, points);
    const bool fits = TextFitsRoom(sized, Wide(text), {room.right, room.bottom},
                                   box == MainText::Diagnosis);
    DeleteObject(sized);
    return fits;
}

void MainWindow::ShowText(MainText box, const std::string& text, TextColour colour,
                          double points)
{
    const HWND control = Control(TextId(box));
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
    const HWND label = Control(MainId::DirectionInUseText);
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
    SetWindowTextW(Control(MainId::RecordButton), Wide(buttonText).c_str());
    SetWindowTextW(Control(MainId::RecordText), Wide(words).c_str());
}
