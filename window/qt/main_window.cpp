// The main window: its controls laid out as on the technician's 96 dpi screen and scaled
// to this one, the handlers that feed the tick cycle, and what the cycle reads and writes.
#include "main_window.h"

#include "application.h"
#include "centred_frame.h"
#include "drop_down_rows.h"
#include "fit_font.h"
#include "layout_scale.h"
#include "main_layout.h"
#include "message_box.h"
#include "port_combo_box.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <utility>

namespace {

QString NameOf(MainId id)
{
    return QString::fromUtf8(MainControl(id).name);
}

}  // namespace

QComboBox* MainWindow::AddList(QWidget* parent, MainId id) const
{
    auto* list = new QComboBox(parent);
    list->setObjectName(NameOf(id));
    list->setGeometry(Placed(id));
    return list;
}

QSpinBox* MainWindow::AddAddressField(QWidget* parent, MainId id) const
{
    // The spin box refuses keystrokes that would leave 1 to 247, so the number the cycle
    // reads is always the one shown; a field emptied by the technician keeps its last
    // number and shows it again once it loses the focus.
    auto* field = new QSpinBox(parent);
    field->setObjectName(NameOf(id));
    field->setGeometry(Placed(id));
    field->setRange(FirstAddress, LastAddress);
    field->setValue(LastAddress);
    field->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    // The digits of the sensor's documentation and of the measurements, also under a
    // locale with digits of its own.
    field->setLocale(QLocale::c());
    return field;
}

MainWindow::MainWindow(const std::vector<std::string>& arguments, QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                  Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                  Qt::MSWindowsFixedSizeDialogHint)
{
    std::string problem;
    startOptions = ReadStartOptions(arguments, problem);
    CreateControls();
    FillAndStart();
    // Over the window, once it shows: the rest of the command line is already in use.
    if (!problem.empty())
        QTimer::singleShot(0, this, [this, problem] {
            ShowMessage(problem, StartProblemCaption, MessageIcon::Error, "");
        });
}

MainWindow::~MainWindow()
{
    CloseAndShutDown();
}

QRect MainWindow::Placed(MainId id) const
{
    const LayoutRow<MainId>& c = MainControl(id);
    return ::Scaled(scale, c.left, c.top, c.width, c.height);
}

QString MainWindow::LaidOutText(MainId id)
{
    return QString::fromUtf8(MainControl(id).text);
}

QLabel* MainWindow::AddLabel(QWidget* parent, MainId id)
{
    auto* label = new QLabel(LaidOutText(id), parent);
    label->setObjectName(NameOf(id));
    // The table's sizes are Tahoma's; a wider stand-in font widens the label instead of
    // cutting its text, and the layout leaves room to the right of every label.
    const QRect geometry = Placed(id);
    label->setGeometry(geometry.united(QRect(geometry.topLeft(), label->sizeHint())));
    return label;
}

QGroupBox* MainWindow::AddGroup(QWidget* parent, MainId id)
{
    auto* group = new QGroupBox(LaidOutText(id), parent);
    group->setObjectName(NameOf(id));
    group->setGeometry(Placed(id));
    return group;
}

void MainWindow::CreateControls()
{
    setObjectName("mainWindow");
    setWindowTitle(MainCaption);
    // Points already follow the screen's resolution; positions and sizes follow it here.
    scale = LayoutScale(*this);
    QFont font(QStringLiteral("Tahoma"), 8);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    // Taller than the layout's 320 by the line that says why there is no sensor, the buttons
    // of the line monitor and the trend, the record of readings' row and the line's direction.
    setFixedSize(::Scaled(scale, 0, 0, MainClientWidth, MainClientHeight).size());
    CentreFrameOnScreen(this);

    AddLabel(this, MainId::PortLabel);
    portList = new PortComboBox(this);
    portList->setObjectName(NameOf(MainId::PortList));
    portList->setGeometry(Placed(MainId::PortList));
    findButton = new QPushButton(LaidOutText(MainId::FindButton), this);
    findButton->setObjectName(NameOf(MainId::FindButton));
    findButton->setGeometry(Placed(MainId::FindButton));
    connect(findButton, &QPushButton::clicked, this, &MainWindow::OpenFind);
    commissionButton = new QPushButton(LaidOutText(MainId::CommissionButton), this);
    commissionButton->setObjectName(NameOf(MainId::CommissionButton));
    commissionButton->setGeometry(Placed(MainId::CommissionButton));
    connect(commissionButton, &QPushButton::clicked, this, &MainWindow::OpenCommission);

    auto* current = AddGroup(this, MainId::CurrentGroup);
    AddLabel(current, MainId::BaudLabel);
    AddLabel(current, MainId::ParityLabel);
    AddLabel(current, MainId::AddressLabel);
    baudList = AddList(current, MainId::BaudList);
    parityList = AddList(current, MainId::ParityList);
    addressField = AddAddressField(current, MainId::AddressField);

    auto* update = AddGroup(this, MainId::UpdateGroup);
    AddLabel(update, MainId::NewBaudLabel);
    AddLabel(update, MainId::NewParityLabel);
    AddLabel(update, MainId::NewAddressLabel);
    newBaudList = AddList(update, MainId::NewBaudList);
    newParityList = AddList(update, MainId::NewParityList);
    newAddressField = AddAddressField(update, MainId::NewAddressField);
    setButton = new QPushButton(LaidOutText(MainId::SetButton), update);
    setButton->setObjectName(NameOf(MainId::SetButton));
    setButton->setGeometry(Placed(MainId::SetButton));
    connect(setButton, &QPushButton::clicked, this, &MainWindow::RequestSet);

    AddLabel(this, MainId::MeasurementLabel);
    // Only a frame behind the measurement text: disabled so it takes no input, yet drawn
    // with the colours of an enabled field rather than greyed out.
    auto* frame = new QLineEdit(this);
    frame->setObjectName(NameOf(MainId::MeasurementFrame));
    frame->setGeometry(Placed(MainId::MeasurementFrame));
    frame->setEnabled(false);
    QPalette framePalette = frame->palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = QPalette::ColorRole(role);
        if (r != QPalette::NoRole)
            framePalette.setColor(QPalette::Disabled, r, framePalette.color(QPalette::Active, r));
    }
    frame->setPalette(framePalette);

    measurementText = new QLabel(this);
    measurementText->setObjectName(NameOf(MainId::MeasurementText));
    measurementText->setGeometry(Placed(MainId::MeasurementText));
    measurementText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Field colours, as the frame behind it, so the text reads in light and dark themes.
    measurementText->setAutoFillBackground(true);
    measurementText->setBackgroundRole(QPalette::Base);
    measurementText->setForegroundRole(QPalette::Text);
    measurementFont = font;
    measurementFont.setBold(true);
    measurementText->setFont(measurementFont);
    measurementText->raise();

    // Below every other control, so they all keep their places; the longest words take three
    // lines beside the monitor's button.
    diagnosisText = new QLabel(this);
    diagnosisText->setObjectName(NameOf(MainId::DiagnosisText));
    diagnosisText->setGeometry(Placed(MainId::DiagnosisText));
    diagnosisText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    diagnosisText->setWordWrap(true);

    // Out of the tab order, which stays as laid out; Alt+L reaches it from the keyboard.
    monitorButton = new QPushButton(LaidOutText(MainId::MonitorButton), this);
    monitorButton->setObjectName(NameOf(MainId::MonitorButton));
    monitorButton->setGeometry(Placed(MainId::MonitorButton));
    monitorButton->setFocusPolicy(Qt::ClickFocus);
    connect(monitorButton, &QPushButton::clicked, this, &MainWindow::OpenMonitor);
    trendButton = new QPushButton(LaidOutText(MainId::TrendButton), this);
    trendButton->setObjectName(NameOf(MainId::TrendButton));
    trendButton->setGeometry(Placed(MainId::TrendButton));
    trendButton->setFocusPolicy(Qt::ClickFocus);
    connect(trendButton, &QPushButton::clicked, this, &MainWindow::OpenTrend);

    recordButton = new QPushButton(LaidOutText(MainId::RecordButton), this);
    recordButton->setObjectName(NameOf(MainId::RecordButton));
    recordButton->setGeometry(Placed(MainId::RecordButton));
    connect(recordButton, &QPushButton::clicked, this, [this] { model.RecordClicked(); });
    recordText = new QLabel(this);
    recordText->setObjectName(NameOf(MainId::RecordText));
    recordText->setGeometry(Placed(MainId::RecordText));
    recordText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    recordText->setWordWrap(true);

    infoText = new QLabel(this);
    infoText->setObjectName(NameOf(MainId::InfoText));
    infoText->setGeometry(Placed(MainId::InfoText));
    infoText->setAlignment(Qt::AlignCenter);

    AddLabel(this, MainId::DirectionLabel);
    directionList = AddList(this, MainId::DirectionList);
    directionInUseText = AddLabel(this, MainId::DirectionInUseText);

    for (QComboBox* list : findChildren<QComboBox*>())
        SetDropDownRows(list, ListRowsShown, qRound(ListRowHeight * scale));

    const std::vector<const LayoutRow<MainId>*> chain = MainTabChain();
    for (std::size_t i = 1; i < chain.size(); ++i)
        setTabOrder(findChild<QWidget*>(chain[i - 1]->name), findChild<QWidget*>(chain[i]->name));
}

void MainWindow::FillAndStart()
{
    portList->AddPortsPresent();
    if (portList->count() > 0)
        portList->setCurrentIndex(0);

    const std::pair<QComboBox*, MainId> lists[] = {
        {baudList, MainId::BaudList},       {newBaudList, MainId::NewBaudList},
        {parityList, MainId::ParityList},       {newParityList, MainId::NewParityList},
        {directionList, MainId::DirectionList},
    };
    for (const auto& [list, id] : lists) {
        const LayoutRow<MainId>& laidOut = MainControl(id);
        for (const std::string& item : ListItems(laidOut.items))
            list->addItem(QString::fromStdString(item));
        if (list->count() > laidOut.selected)
            list->setCurrentIndex(laidOut.selected);
    }

    if (startOptions.port)
        portList->setEditText(QFile::decodeName(startOptions.port->c_str()));
    ShowStartOptions(startOptions, *this);

    QStringList info;
    for (const std::string& line : InfoLines())
        info << QString::fromStdString(line);
    infoText->setFont(FontToFit(font(), info, infoText->contentsRect().size()));
    infoText->setText(info.join('\n'));

    const auto changed = [this] { model.SelectionsChanged(); };
    connect(portList, &QComboBox::currentTextChanged, this, changed);
    for (QComboBox* list : {baudList, newBaudList, parityList,
                            newParityList, directionList})
        connect(list, &QComboBox::currentIndexChanged, this, changed);
    for (QSpinBox* field : {addressField, newAddressField})
        connect(field, &QSpinBox::valueChanged, this, changed);
    model.Start();
}

void MainWindow::CloseAndShutDown()
{
    // The dialog first, while the worker, the calls and the port it uses still exist; and
    // the switch, whose timer goes after the worker.
    if (FindDialog* dialog = std::exchange(findDialog, nullptr)) {
        dialog->disconnect(this);
        delete dialog;
    }
    if (CommissionDialog* dialog = std::exchange(commissionDialog, nullptr)) {
        dialog->disconnect(this);
        delete dialog;
    }
    model.Shutdown();
    delete monitorWindow;  // reads the ring, which goes before the window's children do
    delete trendWindow;    // reads the model's samples, likewise
}

void MainWindow::OpenFind()
{
    const std::optional<SearchSettings> settings = model.FindOpening();
    if (!settings)
        return;
    findDialog =
        new FindDialog(this, scale, *settings, model.Worker(), calls, model.Port(), model.Master());
    connect(findDialog, &QDialog::finished, this, &MainWindow::FindClosed);
    findDialog->open();
}

void MainWindow::OpenCommission()
{
    const std::optional<CommissionPlan> plan = model.CommissionOpening();
    if (!plan)
        return;
    commissionDialog =
        new CommissionDialog(this, scale, *plan, model.Worker(), calls, &model.Frames());
    connect(commissionDialog, &QDialog::finished, this, &MainWindow::CommissionClosed);
    commissionDialog->open();
}

void MainWindow::CommissionClosed()
{
    std::exchange(commissionDialog, nullptr)->deleteLater();
    model.CommissionClosed();
}

namespace {

// A window of its own, one at a time: opened again, the open one comes forward.
void BringForward(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

void MainWindow::OpenMonitor()
{
    if (!monitorWindow) {
        monitorWindow = new MonitorWindow(this, scale, model.Frames());
        monitorWindow->setAttribute(Qt::WA_DeleteOnClose);
    }
    BringForward(monitorWindow);
}

void MainWindow::OpenTrend()
{
    if (!trendWindow) {
        trendWindow = new TrendWindow(this, scale, model.Trend());
        trendWindow->setAttribute(Qt::WA_DeleteOnClose);
    }
    BringForward(trendWindow);
}

void MainWindow::FindClosed(int result)
{
    FindDialog* dialog = std::exchange(findDialog, nullptr);
    dialog->deleteLater();
    model.FindClosed(result == QDialog::Accepted ? &dialog->Chosen() : nullptr);
}

void MainWindow::RequestSet()
{
    // Leaving an address field settles what was typed into it before the request counts.
    setButton->setFocus(Qt::OtherFocusReason);
    model.SetClicked();
}

QComboBox* MainWindow::List(MainList list) const
{
    switch (list) {
    case MainList::Baudrate:
        return baudList;
    case MainList::BaudrateNew:
        return newBaudList;
    case MainList::Parity:
        return parityList;
    case MainList::ParityNew:
        return newParityList;
    case MainList::Direction:
        break;
    }
    return directionList;
}

QSpinBox* MainWindow::Field(MainAddress field) const
{
    return field == MainAddress::Current ? addressField : newAddressField;
}

QLabel* MainWindow::TextLabel(MainText box) const
{
    return box == MainText::Measurement ? measurementText : diagnosisText;
}

QFont MainWindow::TextFont(MainText box, double points) const
{
    QFont sized = box == MainText::Measurement ? measurementFont : font();
    // A font sized in pixels has no points to step; it stays as it is.
    if (points > 0)
        sized.setPointSizeF(points);
    return sized;
}

std::string MainWindow::PortNameText()
{
    return QFile::encodeName(portList->currentText()).toStdString();
}

int MainWindow::ListIndex(MainList list)
{
    return List(list)->currentIndex();
}

int MainWindow::AddressValue(MainAddress field)
{
    return Field(field)->value();
}

void MainWindow::SelectListIndex(MainList list, int index)
{
    List(list)->setCurrentIndex(index);
}

void MainWindow::SetAddressValue(MainAddress field, int address)
{
    Field(field)->setValue(address);
}

double MainWindow::LaidOutPoints(MainText box)
{
    return (box == MainText::Measurement ? measurementFont : font()).pointSizeF();
}

bool MainWindow::TextFits(MainText box, const std::string& text, double points)
{
    QLabel* label = TextLabel(box);
    const QFont sized = TextFont(box, points);
    if (box == MainText::Measurement)
        return LinesFit(sized, {QString::fromStdString(text)}, label->contentsRect().size());
    // Wrapped as the label wraps it.
    label->setFont(sized);
    label->setText(QString::fromStdString(text));
    return label->heightForWidth(label->width()) <= label->height();
}

void MainWindow::ShowText(MainText box, const std::string& text, TextColour colour, double points)
{
    QLabel* label = TextLabel(box);
    label->setFont(TextFont(box, points));
    if (box == MainText::Measurement) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::Text, QColor(colour.red, colour.green, colour.blue));
        label->setPalette(palette);
    }
    label->setText(QString::fromStdString(text));
}

void MainWindow::ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon,
                            const std::string& details)
{
    ShowModalMessage(this, text, caption, icon, details);
}

void MainWindow::ShowDirectionStatus(const std::string& words)
{
    directionInUseText->setText(QString::fromStdString(words));
}

void MainWindow::ShowException(const std::string& what)
{
    TApplication::ShowException(QString::fromLocal8Bit(what));
}

std::string MainWindow::ChooseRecordFile(const std::string& offered)
{
    // An existing record is continued, not replaced: choosing one asks nothing.
    const QString chosen = QFileDialog::getSaveFileName(
        this, QString::fromUtf8(RecordChooserCaption), QString::fromStdString(offered),
        QString::fromUtf8(RecordFilesText) + QStringLiteral(" (*.csv);;") +
            QString::fromUtf8(RecordAllFilesText) + QStringLiteral(" (*)"),
        nullptr, QFileDialog::DontConfirmOverwrite);
    return chosen.toStdString();
}

void MainWindow::ShowRecord(const std::string& buttonText, const std::string& words)
{
    recordButton->setText(QString::fromStdString(buttonText));
    recordText->setText(QString::fromStdString(words));
}
