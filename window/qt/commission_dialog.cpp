// The Qt dialog's controls, made from the shared table; the model decides what they show.
// Start is the default button, so Enter anywhere in the dialog is the model's Continue.
#include "commission_dialog.h"

#include "commission_dialog_layout.h"
#include "commission_job.h"
#include "layout_scale.h"
#include "local_time_stamp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <chrono>

namespace {

// Takes the control's rectangle from its table row and multiplies it by the dialog's scale, so
// every control grows with the main window's resolution.
QRect Placed(double scale, const LayoutRow<CommissionId>& c)
{
    return Scaled(scale, c.left, c.top, c.width, c.height);
}

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string Typed(const QLineEdit* field)
{
    return field->text().toStdString();
}

}  // namespace

// The model gets this dialog as its view, the plan's defaults, a job on the line's worker that
// opens the plan's port with its direction and hands frames to the tap, and a clock that stamps
// with local time.
CommissionDialog::CommissionDialog(QWidget* parent, double scale, const CommissionPlan& defaults,
                                   LineWorker& worker, WindowThreadCalls& calls, LineTap* tap)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                  Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                  Qt::MSWindowsFixedSizeDialogHint)
    , model(*this, defaults,
            std::make_unique<CommissionJob>(worker, calls, defaults.portName, defaults.direction,
                                            tap),
            [] { return LocalTimeStamp(std::chrono::system_clock::now()); })
{
    // CreateControls must come before model.Open, so that any view call Open makes finds every
    // control pointer set.
    CreateControls(scale);
    model.Open();
}

CommissionDialog::~CommissionDialog() = default;

void CommissionDialog::CreateControls(double scale)
{
    setObjectName("CommissionDialog");
    setWindowTitle(CommissionCaption);
    // A dialog is a window of its own and takes no font from the main window by itself.
    if (parentWidget())
        setFont(parentWidget()->font());
    // Only the size of the scaled rectangle is used: the client area fixed at
    // CommissionClientWidth by CommissionClientHeight, times the scale.
    setFixedSize(Scaled(scale, 0, 0, CommissionClientWidth, CommissionClientHeight).size());

    // By id, in the table's order.
    std::vector<QWidget*> made;
    // Each table row makes exactly one control, appended to made in the table's order. The find
    // lookups below index made by CommissionId, so the table must list its rows in the enum's
    // order.
    for (const LayoutRow<CommissionId>& laidOut : CommissionLayout()) {
        QWidget* control = nullptr;
        switch (laidOut.kind) {
        case ControlKind::Label:
        case ControlKind::LabelCaption:
        default:  // the other windows' kinds, which this table does not use
            control = new QLabel(laidOut.text, this);
            break;
        // The step's instructions can run to several lines, so they wrap and start at the top left
        // of their box rather than centring vertically.
        case ControlKind::StepText: {
            auto* label = new QLabel(this);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setWordWrap(true);
            control = label;
            break;
        }
        // Number and text fields are both plain line edits starting with the table's text; the
        // model reads and checks what is typed.
        case ControlKind::NumberField:
        case ControlKind::TextField:
            control = new QLineEdit(laidOut.text, this);
            break;
        case ControlKind::ChoiceList: {
            auto* list = new QComboBox(this);
            for (const std::string& item : ListItems(laidOut.items))
                list->addItem(Text(item));
            // The table's selected index becomes the list's first choice.
            list->setCurrentIndex(laidOut.selected);
            control = list;
            break;
        }
        case ControlKind::CheckBox:
            control = new QCheckBox(laidOut.text, this);
            break;
        case ControlKind::DoneTable: {
            // The table starts with no rows and one column per CommissionColumns entry. Widths are
            // scaled like the geometry, so the headers keep their proportions at any scale.
            auto* table = new QTableWidget(0, static_cast<int>(CommissionColumns().size()), this);
            QStringList headers;
            int column = 0;
            for (const CommissionColumn& c : CommissionColumns()) {
                headers << c.text;
                table->setColumnWidth(column++, qRound(c.width * scale));
            }
            table->setHorizontalHeaderLabels(headers);
            table->verticalHeader()->hide();
            // Finished rows are read only, and a click selects the whole row.
            table->setEditTriggers(QAbstractItemView::NoEditTriggers);
            table->setSelectionBehavior(QAbstractItemView::SelectRows);
            // Tab goes on to the buttons instead of from cell to cell.
            table->setTabKeyNavigation(false);
            control = table;
            break;
        }
        case ControlKind::Button: {
            auto* button = new QPushButton(laidOut.text, this);
            // Enter is Start's alone, whichever button has the focus; space presses that one.
            button->setAutoDefault(false);
            control = button;
            break;
        }
        }
        control->setObjectName(laidOut.name);
        control->setGeometry(Placed(scale, laidOut));
        made.push_back(control);
    }

    // W is deduced from the member's pointer type, and the cast is unchecked. Each member's type
    // must match the control that the table's kind makes for that id.
    const auto find = [&made]<class W>(W*& into, CommissionId id) {
        into = static_cast<W*>(made[static_cast<std::size_t>(id)]);
    };
    find(commissionArrivalAddressField, CommissionId::ArrivalAddressField);
    find(commissionArrivalBaudList, CommissionId::ArrivalBaudList);
    find(commissionArrivalParityList, CommissionId::ArrivalParityList);
    find(commissionSearchEachBox, CommissionId::SearchEachBox);
    find(commissionFirstAddressField, CommissionId::FirstAddressField);
    find(commissionStepField, CommissionId::StepField);
    find(commissionCountField, CommissionId::CountField);
    find(commissionAddressListField, CommissionId::AddressListField);
    find(commissionNewBaudList, CommissionId::NewBaudList);
    find(commissionNewParityList, CommissionId::NewParityList);
    find(commissionRecordField, CommissionId::RecordField);
    find(commissionBrowseButton, CommissionId::BrowseButton);
    find(commissionLabelCaption, CommissionId::LabelCaption);
    find(commissionLabelField, CommissionId::LabelField);
    find(commissionStepText, CommissionId::StepText);
    find(commissionDoneTable, CommissionId::DoneTable);
    find(commissionStartButton, CommissionId::StartButton);
    find(commissionSkipButton, CommissionId::SkipButton);
    find(commissionStopButton, CommissionId::StopButton);
    find(commissionCloseButton, CommissionId::CloseButton);
    // The controls that describe the plan are gathered so that ShowButtons can enable or disable
    // them all at once.
    for (const LayoutRow<CommissionId>& laidOut : CommissionLayout())
        if (CommissionPlanControl(laidOut))
            plan.push_back(made[static_cast<std::size_t>(laidOut.id)]);

    commissionStartButton->setDefault(true);
    // Each button only forwards to the model, which decides what follows and redraws through this
    // view.
    connect(commissionStartButton, &QPushButton::clicked, this, [this] { model.Continue(); });
    connect(commissionSkipButton, &QPushButton::clicked, this, [this] { model.Skip(); });
    connect(commissionStopButton, &QPushButton::clicked, this, [this] { model.Stop(); });
    // Close goes through reject like Escape and the title bar's close button, so every way of
    // closing reaches model.Close. None of them ends the dialog by itself.
    connect(commissionCloseButton, &QPushButton::clicked, this, &CommissionDialog::reject);
    connect(commissionBrowseButton, &QPushButton::clicked, this, [this] { model.BrowseRecord(); });
    connect(commissionLabelField, &QLineEdit::textChanged, this, [this] { model.LabelChanged(); });

    // One single-shot timer serves the model's timed pauses; the model arms and disarms it through
    // StartTimer and StopTimer.
    pause = new QTimer(this);
    pause->setSingleShot(true);
    connect(pause, &QTimer::timeout, this, [this] { model.TimerFired(); });

    // Consecutive pairs of the chain are linked, so Tab follows the table's chain order; a chain
    // of fewer than two controls changes nothing.
    const std::vector<const LayoutRow<CommissionId>*> chain = CommissionTabChain();
    for (std::size_t i = 1; i < chain.size(); ++i)
        setTabOrder(made[static_cast<std::size_t>(chain[i - 1]->id)],
                    made[static_cast<std::size_t>(chain[i]->id)]);
    commissionArrivalAddressField->setFocus();
}

void CommissionDialog::reject()
{
    // The dialog stays open here; only Finish ends it. That lets the model refuse or defer a close
    // while its job runs.
    model.Close();
}

CommissionFields CommissionDialog::Fields()
{
    // Texts are passed as typed, without parsing. A list with nothing selected gives the index -1.
    CommissionFields fields;
    fields.arrivalAddress = Typed(commissionArrivalAddressField);
    fields.arrivalBaudIndex = commissionArrivalBaudList->currentIndex();
    fields.arrivalParityIndex = commissionArrivalParityList->currentIndex();
    fields.searchEach = commissionSearchEachBox->isChecked();
    fields.firstAddress = Typed(commissionFirstAddressField);
    fields.step = Typed(commissionStepField);
    fields.count = Typed(commissionCountField);
    fields.addresses = Typed(commissionAddressListField);
    fields.newBaudIndex = commissionNewBaudList->currentIndex();
    fields.newParityIndex = commissionNewParityList->currentIndex();
    fields.recordPath = Typed(commissionRecordField);
    return fields;
}

void CommissionDialog::ShowFields(const CommissionFields& fields)
{
    // The label field is not set here, so its textChanged signal, and with it model.LabelChanged,
    // is not triggered by showing the plan.
    commissionArrivalAddressField->setText(Text(fields.arrivalAddress));
    commissionArrivalBaudList->setCurrentIndex(fields.arrivalBaudIndex);
    commissionArrivalParityList->setCurrentIndex(fields.arrivalParityIndex);
    commissionSearchEachBox->setChecked(fields.searchEach);
    commissionFirstAddressField->setText(Text(fields.firstAddress));
    commissionStepField->setText(Text(fields.step));
    commissionCountField->setText(Text(fields.count));
    commissionAddressListField->setText(Text(fields.addresses));
    commissionNewBaudList->setCurrentIndex(fields.newBaudIndex);
    commissionNewParityList->setCurrentIndex(fields.newParityIndex);
    commissionRecordField->setText(Text(fields.recordPath));
}

std::string CommissionDialog::LabelText()
{
    return Typed(commissionLabelField);
}

void CommissionDialog::SetLabelText(const std::string& text)
{
    // setText emits textChanged when the text differs, so model.LabelChanged runs from inside this
    // call.
    commissionLabelField->setText(Text(text));
}

void CommissionDialog::ShowLabelCaption(const std::string& text)
{
    commissionLabelCaption->setText(Text(text));
}

void CommissionDialog::ShowButtons(const CommissionButtons& buttons)
{
    // All plan controls share one enabled state, while each button has its own.
    for (QWidget* control : plan)
        control->setEnabled(buttons.planEnabled);
    commissionStartButton->setText(Text(buttons.continueText));
    commissionStartButton->setEnabled(buttons.continueEnabled);
    commissionSkipButton->setEnabled(buttons.skipEnabled);
    commissionStopButton->setEnabled(buttons.stopEnabled);
    commissionCloseButton->setEnabled(buttons.closeEnabled);
}

void CommissionDialog::ShowStep(const std::string& text)
{
    commissionStepText->setText(Text(text));
}

void CommissionDialog::AddDone(const std::array<std::string, 7>& columns)
{
    // Each finished row is appended below the last one; the table takes ownership of the new
    // items, and scrolling keeps the newest row in view.
    const int row = commissionDoneTable->rowCount();
    commissionDoneTable->insertRow(row);
    for (std::size_t column = 0; column < columns.size(); ++column)
        commissionDoneTable->setItem(row, static_cast<int>(column),
                                     new QTableWidgetItem(Text(columns[column])));
    commissionDoneTable->scrollToBottom();
}

std::string CommissionDialog::ChooseRecordFile(const std::string& path)
{
    // An existing record is continued, not replaced: choosing one asks nothing.
    const QString chosen = QFileDialog::getSaveFileName(
        this, Text(CommissionRecordChooserCaption), Text(path),
        Text(CommissionRecordFilesText) + QStringLiteral(" (*.csv);;") +
            Text(CommissionAllFilesText) + QStringLiteral(" (*)"),
        nullptr, QFileDialog::DontConfirmOverwrite);
    // getSaveFileName returns an empty string when cancelled, so the model receives an empty path.
    return chosen.toStdString();
}

void CommissionDialog::StartTimer(int milliseconds)
{
    // Starting a running single-shot timer restarts it, so only the latest interval fires.
    pause->start(milliseconds);
}

void CommissionDialog::StopTimer()
{
    pause->stop();
}

void CommissionDialog::Finish()
{
    // Stopping the timer first keeps a pending timeout from reaching the model after the dialog
    // has ended; done then returns Accepted from the dialog's exec.
    pause->stop();
    done(QDialog::Accepted);
}
