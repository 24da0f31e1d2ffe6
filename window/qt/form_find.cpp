// The Qt dialog's controls, made from the shared table; the model decides what they show.
#include "form_find.h"

#include "find_dialog_layout.h"
#include "find_search_job.h"
#include "layout_scale.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Maps a shared-table row to this dialog's geometry by passing its rectangle through Scaled with
// the window's scale.
QRect Placed(double scale, const LayoutRow<FindId>& c)
{
    return Scaled(scale, c.left, c.top, c.width, c.height);
}

// Looks up a control's row in the shared table, which supplies its object name, text and
// rectangle.
const LayoutRow<FindId>& LaidOut(FindId id)
{
    return FindDialogControl(id);
}

}  // namespace

// The window keeps its title bar, system menu and close box and asks for a fixed frame. The model
// is made before the body runs and keeps a reference to this dialog as its view.
FormFind::FormFind(QWidget* parent, double scale, const SearchSettings& settings,
                   LineWorker& worker, WindowThreadCalls& calls, MyRs232Port& port)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                  Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                  Qt::MSWindowsFixedSizeDialogHint)
    , model(*this, settings, std::make_unique<FindSearchJob>(worker, calls, port))
{
    // The controls must exist before model.Start, since the model may at once read the answer time
    // or show buttons, status and progress through them.
    CreateControls(scale);
    model.Start();
}

FormFind::~FormFind() = default;

// Turning autoDefault off keeps a focused button from becoming the default that Enter presses.
QPushButton* FormFind::AddButton(const LayoutRow<FindId>& laidOut, double scale)
{
    auto* button = new QPushButton(laidOut.text, this);
    button->setObjectName(laidOut.name);
    button->setGeometry(Placed(scale, laidOut));
    button->setAutoDefault(false);
    return button;
}

void FormFind::CreateControls(double scale)
{
    setObjectName("FormFind");
    setWindowTitle(FindCaption);
    // A dialog is a window of its own and takes no font from the main window by itself.
    if (parentWidget())
        setFont(parentWidget()->font());
    setFixedSize(Scaled(scale, 0, 0, FindClientWidth, FindClientHeight).size());

    const LayoutRow<FindId>& wait = LaidOut(FindId::AnswerTimeLabel);
    auto* waitLabel = new QLabel(wait.text, this);
    waitLabel->setObjectName(wait.name);
    const QRect waitGeometry = Placed(scale, wait);
    waitLabel->setGeometry(
        waitGeometry.united(QRect(waitGeometry.topLeft(), waitLabel->sizeHint())));
    sSpinEditFindWait = new QSpinBox(this);
    sSpinEditFindWait->setObjectName(LaidOut(FindId::AnswerTimeField).name);
    sSpinEditFindWait->setGeometry(Placed(scale, LaidOut(FindId::AnswerTimeField)));
    sSpinEditFindWait->setRange(ShortestAnswerMs, LongestAnswerMs);
    sSpinEditFindWait->setValue(DefaultAnswerMs);
    sSpinEditFindWait->setSuffix(QString(" ") + AnswerTimeUnit);
    // Invalid or out-of-range input returns to the last valid value rather than being clamped.
    sSpinEditFindWait->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    sSpinEditFindWait->setLocale(QLocale::c());  // Latin digits, as everywhere in the tool
    waitLabel->setBuddy(sSpinEditFindWait);

    const LayoutRow<FindId>& all = LaidOut(FindId::KeepSearchingBox);
    sCheckBoxFindAll = new QCheckBox(all.text, this);
    sCheckBoxFindAll->setObjectName(all.name);
    sCheckBoxFindAll->setGeometry(Placed(scale, all));

    ProgressBarFind = new QProgressBar(this);
    ProgressBarFind->setObjectName(LaidOut(FindId::Progress).name);
    ProgressBarFind->setGeometry(Placed(scale, LaidOut(FindId::Progress)));
    ProgressBarFind->setTextVisible(false);

    sLabelFindStatus = new QLabel(this);
    sLabelFindStatus->setObjectName(LaidOut(FindId::StatusText).name);
    sLabelFindStatus->setGeometry(Placed(scale, LaidOut(FindId::StatusText)));
    sLabelFindStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    sLabelFindStatus->setWordWrap(true);

    sListBoxFound = new QListWidget(this);
    sListBoxFound->setObjectName(LaidOut(FindId::FoundList).name);
    sListBoxFound->setGeometry(Placed(scale, LaidOut(FindId::FoundList)));
    // Every change of the current row reaches the model. The list reports -1 when no row is
    // current, as after clear.
    connect(sListBoxFound, &QListWidget::currentRowChanged, this,
            [this](int row) { model.SelectionChanged(row); });
    // By the time of a double click, its first click has made the item current, so Use gets that
    // item's row.
    connect(sListBoxFound, &QListWidget::itemDoubleClicked, this,
            [this] { model.Use(sListBoxFound->currentRow()); });

    sButtonFindStop = AddButton(LaidOut(FindId::StopButton), scale);
    sButtonFindUse = AddButton(LaidOut(FindId::UseButton), scale);
    sButtonFindClose = AddButton(LaidOut(FindId::CloseButton), scale);
    connect(sButtonFindStop, &QPushButton::clicked, this, [this] { model.StopOrSearchAgain(); });
    connect(sButtonFindUse, &QPushButton::clicked, this,
            [this] { model.Use(sListBoxFound->currentRow()); });
    // The Close button shares the reject path with the close box and Escape.
    connect(sButtonFindClose, &QPushButton::clicked, this, &FormFind::reject);

    // Links each control in the table's chain to the next by object name, so a chain of n controls
    // takes n - 1 calls, and the names given above must match the table.
    const std::vector<const LayoutRow<FindId>*> chain = FindTabChain();
    for (std::size_t i = 1; i < chain.size(); ++i)
        setTabOrder(findChild<QWidget*>(chain[i - 1]->name), findChild<QWidget*>(chain[i]->name));
}

void FormFind::reject()
{
    // This only asks the model to close, and the window stays up until the model calls Finish.
    model.Close();
}

int FormFind::AnswerMilliseconds()
{
    return sSpinEditFindWait->value();
}

bool FormFind::KeepSearching()
{
    return sCheckBoxFindAll->isChecked();
}

void FormFind::ShowButtons(const FindButtons& buttons)
{
    sButtonFindStop->setText(QString::fromStdString(buttons.stopText));
    sButtonFindStop->setEnabled(buttons.stopEnabled);
    sButtonFindUse->setEnabled(buttons.useEnabled);
    sButtonFindClose->setEnabled(buttons.closeEnabled);
}

void FormFind::ShowStatus(const std::string& text)
{
    sLabelFindStatus->setText(QString::fromStdString(text));
}

void FormFind::ShowProgress(int maximum, int value)
{
    // With a maximum of 0 the range is 0 to 0, which Qt shows as a busy bar.
    ProgressBarFind->setRange(0, maximum);
    ProgressBarFind->setValue(value);
}

void FormFind::ClearFound()
{
    sListBoxFound->clear();
}

void FormFind::AddFound(const std::string& text)
{
    sListBoxFound->addItem(QString::fromStdString(text));
}

void FormFind::SelectFound(int row)
{
    sListBoxFound->setCurrentRow(row);
}

// done bypasses the overridden reject, so model.Close is not entered again. Accepted means Chosen
// is meaningful to the caller.
void FormFind::Finish(bool used)
{
    done(used ? QDialog::Accepted : QDialog::Rejected);
}
