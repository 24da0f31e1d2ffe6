// The main window: its controls laid out as on the technician's 96 dpi screen and scaled
// to this one, the handlers that feed the tick cycle, and what the cycle reads and writes.
#include "uFormMain.h"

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

QComboBox* AddList(QWidget* parent, const char* name, QRect geometry)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->setGeometry(geometry);
    return list;
}

QSpinBox* AddAddressField(QWidget* parent, const char* name, QRect geometry)
{
    // The spin box refuses keystrokes that would leave 1 to 247, so the number the cycle
    // reads is always the one shown; a field emptied by the technician keeps its last
    // number and shows it again once it loses the focus.
    auto* field = new QSpinBox(parent);
    field->setObjectName(name);
    field->setGeometry(geometry);
    field->setRange(FirstAddress, LastAddress);
    field->setValue(LastAddress);
    field->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    // The digits of the sensor's documentation and of the measurements, also under a
    // locale with digits of its own.
    field->setLocale(QLocale::c());
    return field;
}

}  // namespace

TFormMain::TFormMain(QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                  Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                  Qt::MSWindowsFixedSizeDialogHint)
{
    CreateControls();
    FormCreate();
}

TFormMain::~TFormMain()
{
    FormDestroy();
}

QRect TFormMain::Placed(const char* name) const
{
    const LayoutControl& c = *MainControl(name);
    return ::Scaled(scale, c.left, c.top, c.width, c.height);
}

QString TFormMain::LaidOutText(const char* name)
{
    return QString::fromUtf8(MainControl(name)->text);
}

void TFormMain::AddLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(LaidOutText(name), parent);
    label->setObjectName(name);
    // The table's sizes are Tahoma's; a wider stand-in font widens the label instead of
    // cutting its text, and the layout leaves room to the right of every label.
    const QRect geometry = Placed(name);
    label->setGeometry(geometry.united(QRect(geometry.topLeft(), label->sizeHint())));
}

QGroupBox* TFormMain::AddGroup(QWidget* parent, const char* name)
{
    auto* group = new QGroupBox(LaidOutText(name), parent);
    group->setObjectName(name);
    group->setGeometry(Placed(name));
    return group;
}

void TFormMain::CreateControls()
{
    setObjectName("FormMain");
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

    AddLabel(this, "sLabelSerialPort");
    sComboBoxPortName = new PortComboBox(this);
    sComboBoxPortName->setObjectName("sComboBoxPortName");
    sComboBoxPortName->setGeometry(Placed("sComboBoxPortName"));
    sButtonFind = new QPushButton(LaidOutText("sButtonFind"), this);
    sButtonFind->setObjectName("sButtonFind");
    sButtonFind->setGeometry(Placed("sButtonFind"));
    connect(sButtonFind, &QPushButton::clicked, this, &TFormMain::sButtonFindClick);
    sButtonCommission = new QPushButton(LaidOutText("sButtonCommission"), this);
    sButtonCommission->setObjectName("sButtonCommission");
    sButtonCommission->setGeometry(Placed("sButtonCommission"));
    connect(sButtonCommission, &QPushButton::clicked, this, &TFormMain::sButtonCommissionClick);

    auto* current = AddGroup(this, "sGroupBoxCurrentParameters");
    AddLabel(current, "sLabelBaudrate");
    AddLabel(current, "sLabelParity");
    AddLabel(current, "sLabelAddress");
    sComboBoxBaudrate = AddList(current, "sComboBoxBaudrate", Placed("sComboBoxBaudrate"));
    sComboBoxParity = AddList(current, "sComboBoxParity", Placed("sComboBoxParity"));
    sSpinEditAddress = AddAddressField(current, "sSpinEditAddress", Placed("sSpinEditAddress"));

    auto* update = AddGroup(this, "sGroupBoxUpdateParameters");
    AddLabel(update, "sLabelBaudrate_new");
    AddLabel(update, "sLabelParity_new");
    AddLabel(update, "sLabelAddress_new");
    sComboBoxBaudrate_new = AddList(update, "sComboBoxBaudrate_new", Placed("sComboBoxBaudrate_new"));
    sComboBoxParity_new = AddList(update, "sComboBoxParity_new", Placed("sComboBoxParity_new"));
    sSpinEditAddress_new = AddAddressField(update, "sSpinEditAddress_new", Placed("sSpinEditAddress_new"));
    sButtonSet = new QPushButton(LaidOutText("sButtonSet"), update);
    sButtonSet->setObjectName("sButtonSet");
    sButtonSet->setGeometry(Placed("sButtonSet"));
    connect(sButtonSet, &QPushButton::clicked, this, &TFormMain::sButtonSetClick);

    AddLabel(this, "sLabelMeasurement");
    // Only a frame behind the measurement text: disabled so it takes no input, yet drawn
    // with the colours of an enabled field rather than greyed out.
    auto* frame = new QLineEdit(this);
    frame->setObjectName("sEditMeasurement");
    frame->setGeometry(Placed("sEditMeasurement"));
    frame->setEnabled(false);
    QPalette framePalette = frame->palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = QPalette::ColorRole(role);
        if (r != QPalette::NoRole)
            framePalette.setColor(QPalette::Disabled, r, framePalette.color(QPalette::Active, r));
    }
    frame->setPalette(framePalette);

    StaticTextMeasurement = new QLabel(this);
    StaticTextMeasurement->setObjectName("StaticTextMeasurement");
    StaticTextMeasurement->setGeometry(Placed("StaticTextMeasurement"));
    StaticTextMeasurement->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Field colours, as the frame behind it, so the text reads in light and dark themes.
    StaticTextMeasurement->setAutoFillBackground(true);
    StaticTextMeasurement->setBackgroundRole(QPalette::Base);
    StaticTextMeasurement->setForegroundRole(QPalette::Text);
    measurementFont = font;
    measurementFont.setBold(true);
    StaticTextMeasurement->setFont(measurementFont);
    StaticTextMeasurement->raise();

    // Below every other control, so they all keep their places; the longest words take three
    // lines beside the monitor's button.
    sLabelDiagnosis = new QLabel(this);
    sLabelDiagnosis->setObjectName("sLabelDiagnosis");
    sLabelDiagnosis->setGeometry(Placed("sLabelDiagnosis"));
    sLabelDiagnosis->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    sLabelDiagnosis->setWordWrap(true);

    // Out of the tab order, which stays as laid out; Alt+L reaches it from the keyboard.
    sButtonMonitor = new QPushButton(LaidOutText("sButtonMonitor"), this);
    sButtonMonitor->setObjectName("sButtonMonitor");
    sButtonMonitor->setGeometry(Placed("sButtonMonitor"));
    sButtonMonitor->setFocusPolicy(Qt::ClickFocus);
    connect(sButtonMonitor, &QPushButton::clicked, this, &TFormMain::sButtonMonitorClick);
    sButtonTrend = new QPushButton(LaidOutText("sButtonTrend"), this);
    sButtonTrend->setObjectName("sButtonTrend");
    sButtonTrend->setGeometry(Placed("sButtonTrend"));
    sButtonTrend->setFocusPolicy(Qt::ClickFocus);
    connect(sButtonTrend, &QPushButton::clicked, this, &TFormMain::sButtonTrendClick);

    sButtonRecord = new QPushButton(LaidOutText("sButtonRecord"), this);
    sButtonRecord->setObjectName("sButtonRecord");
    sButtonRecord->setGeometry(Placed("sButtonRecord"));
    connect(sButtonRecord, &QPushButton::clicked, this, [this] { model.RecordClicked(); });
    sLabelRecord = new QLabel(this);
    sLabelRecord->setObjectName("sLabelRecord");
    sLabelRecord->setGeometry(Placed("sLabelRecord"));
    sLabelRecord->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    sLabelRecord->setWordWrap(true);

    sLabelInfo = new QLabel(this);
    sLabelInfo->setObjectName("sLabelInfo");
    sLabelInfo->setGeometry(Placed("sLabelInfo"));
    sLabelInfo->setAlignment(Qt::AlignCenter);

    AddLabel(this, "sLabelDirection");
    sComboBoxDirection = AddList(this, "sComboBoxDirection", Placed("sComboBoxDirection"));
    AddLabel(this, "sLabelDirectionInUse");
    sLabelDirectionInUse = findChild<QLabel*>("sLabelDirectionInUse");

    for (QComboBox* list : findChildren<QComboBox*>())
        SetDropDownRows(list, ListRowsShown, qRound(ListRowHeight * scale));

    const std::vector<const LayoutControl*> chain = MainTabChain();
    for (std::size_t i = 1; i < chain.size(); ++i)
        setTabOrder(findChild<QWidget*>(chain[i - 1]->name), findChild<QWidget*>(chain[i]->name));

    TimerComand = new QTimer(this);
    TimerComand->setObjectName("TimerComand");
    // The cadence's figures: the line's thread takes the interval from here and keeps the
    // time, to the millisecond, itself.
    TimerComand->setTimerType(Qt::PreciseTimer);
    TimerComand->setInterval(CycleSchedule::Interval);
}

void TFormMain::FormCreate()
{
    cadenceSwitch = TimerComand->bindableActive().addNotifier(
        [this] { model.TicksSwitched(TimerComand->isActive()); });

    sComboBoxPortName->AddPortsPresent();
    if (sComboBoxPortName->count() > 0)
        sComboBoxPortName->setCurrentIndex(0);

    for (QComboBox* list : {sComboBoxBaudrate, sComboBoxBaudrate_new, sComboBoxParity,
                            sComboBoxParity_new, sComboBoxDirection}) {
        const LayoutControl& laidOut = *MainControl(list->objectName().toStdString());
        for (const std::string& item : ListItems(laidOut.items))
            list->addItem(QString::fromStdString(item));
        if (list->count() > laidOut.selected)
            list->setCurrentIndex(laidOut.selected);
    }

    QStringList info;
    for (const std::string& line : InfoLines())
        info << QString::fromStdString(line);
    sLabelInfo->setFont(FontToFit(font(), info, sLabelInfo->contentsRect().size()));
    sLabelInfo->setText(info.join('\n'));

    const auto changed = [this] { model.SelectionsChanged(); };
    connect(sComboBoxPortName, &QComboBox::currentTextChanged, this, changed);
    for (QComboBox* list : {sComboBoxBaudrate, sComboBoxBaudrate_new, sComboBoxParity,
                            sComboBoxParity_new, sComboBoxDirection})
        connect(list, &QComboBox::currentIndexChanged, this, changed);
    for (QSpinBox* field : {sSpinEditAddress, sSpinEditAddress_new})
        connect(field, &QSpinBox::valueChanged, this, changed);
    model.Start();
}

void TFormMain::FormDestroy()
{
    // The dialog first, while the worker, the calls and the port it uses still exist; and
    // the switch, whose timer goes after the worker.
    if (FormFind* dialog = std::exchange(formFind, nullptr)) {
        dialog->disconnect(this);
        delete dialog;
    }
    if (FormCommission* dialog = std::exchange(formCommission, nullptr)) {
        dialog->disconnect(this);
        delete dialog;
    }
    cadenceSwitch = QPropertyNotifier();
    model.Shutdown();
    delete formMonitor;  // reads the ring, which goes before the window's children do
    delete formTrend;    // reads the model's samples, likewise
}

void TFormMain::sButtonFindClick()
{
    const std::optional<SearchSettings> settings = model.FindOpening();
    if (!settings)
        return;
    formFind = new FormFind(this, scale, *settings, model.Worker(), calls, model.Port());
    connect(formFind, &QDialog::finished, this, &TFormMain::FindClosed);
    formFind->open();
}

void TFormMain::sButtonCommissionClick()
{
    const std::optional<CommissionPlan> plan = model.CommissionOpening();
    if (!plan)
        return;
    formCommission =
        new FormCommission(this, scale, *plan, model.Worker(), calls, &model.Frames());
    connect(formCommission, &QDialog::finished, this, &TFormMain::CommissionClosed);
    formCommission->open();
}

void TFormMain::CommissionClosed()
{
    std::exchange(formCommission, nullptr)->deleteLater();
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

void TFormMain::sButtonMonitorClick()
{
    if (!formMonitor) {
        formMonitor = new FormMonitor(this, scale, model.Frames());
        formMonitor->setAttribute(Qt::WA_DeleteOnClose);
    }
    BringForward(formMonitor);
}

void TFormMain::sButtonTrendClick()
{
    if (!formTrend) {
        formTrend = new FormTrend(this, scale, model.Trend());
        formTrend->setAttribute(Qt::WA_DeleteOnClose);
    }
    BringForward(formTrend);
}

void TFormMain::FindClosed(int result)
{
    FormFind* dialog = std::exchange(formFind, nullptr);
    dialog->deleteLater();
    model.FindClosed(result == QDialog::Accepted ? &dialog->Chosen() : nullptr);
}

void TFormMain::sButtonSetClick()
{
    // Leaving an address field settles what was typed into it before the request counts.
    sButtonSet->setFocus(Qt::OtherFocusReason);
    model.SetClicked();
}

QComboBox* TFormMain::List(MainList list) const
{
    switch (list) {
    case MainList::Baudrate:
        return sComboBoxBaudrate;
    case MainList::BaudrateNew:
        return sComboBoxBaudrate_new;
    case MainList::Parity:
        return sComboBoxParity;
    case MainList::ParityNew:
        return sComboBoxParity_new;
    case MainList::Direction:
        break;
    }
    return sComboBoxDirection;
}

QSpinBox* TFormMain::Field(MainAddress field) const
{
    return field == MainAddress::Current ? sSpinEditAddress : sSpinEditAddress_new;
}

QLabel* TFormMain::TextLabel(MainText box) const
{
    return box == MainText::Measurement ? StaticTextMeasurement : sLabelDiagnosis;
}

QFont TFormMain::TextFont(MainText box, double points) const
{
    QFont sized = box == MainText::Measurement ? measurementFont : font();
    // A font sized in pixels has no points to step; it stays as it is.
    if (points > 0)
        sized.setPointSizeF(points);
    return sized;
}

std::string TFormMain::PortNameText()
{
    return QFile::encodeName(sComboBoxPortName->currentText()).toStdString();
}

int TFormMain::ListIndex(MainList list)
{
    return List(list)->currentIndex();
}

int TFormMain::AddressValue(MainAddress field)
{
    return Field(field)->value();
}

void TFormMain::SelectListIndex(MainList list, int index)
{
    List(list)->setCurrentIndex(index);
}

void TFormMain::SetAddressValue(MainAddress field, int address)
{
    Field(field)->setValue(address);
}

double TFormMain::LaidOutPoints(MainText box)
{
    return (box == MainText::Measurement ? measurementFont : font()).pointSizeF();
}

bool TFormMain::TextFits(MainText box, const std::string& text, double points)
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

void TFormMain::ShowText(MainText box, const std::string& text, TextColour colour, double points)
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

void TFormMain::ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon,
                            const std::string& details)
{
    ShowModalMessage(this, text, caption, icon, details);
}

void TFormMain::ShowDirectionStatus(const std::string& words)
{
    sLabelDirectionInUse->setText(QString::fromStdString(words));
}

void TFormMain::ShowException(const std::string& what)
{
    TApplication::ShowException(QString::fromLocal8Bit(what));
}

void TFormMain::SwitchTicks(bool on)
{
    if (on)
        TimerComand->start();
    else
        TimerComand->stop();
}

std::string TFormMain::ChooseRecordFile(const std::string& offered)
{
    // An existing record is continued, not replaced: choosing one asks nothing.
    const QString chosen = QFileDialog::getSaveFileName(
        this, QString::fromUtf8(RecordChooserCaption), QString::fromStdString(offered),
        QString::fromUtf8(RecordFilesText) + QStringLiteral(" (*.csv);;") +
            QString::fromUtf8(RecordAllFilesText) + QStringLiteral(" (*)"),
        nullptr, QFileDialog::DontConfirmOverwrite);
    return chosen.toStdString();
}

void TFormMain::ShowRecord(const std::string& buttonText, const std::string& words)
{
    sButtonRecord->setText(QString::fromStdString(buttonText));
    sLabelRecord->setText(QString::fromStdString(words));
}
