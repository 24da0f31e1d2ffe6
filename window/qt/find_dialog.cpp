// The Qt dialog's controls, made from the shared table; the model decides what they show.
#include "find_dialog.h"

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

// Turns one row of the shared layout table into this dialog's geometry by passing its left, top,
// width and height to Scaled with the window's scale, so every control is placed by the same rule.
QRect Placed(double scale, const LayoutRow<FindId>& c)
{
    return Scaled(scale, c.left, c.top, c.width, c.height);
}

// Reads a control's row from the shared table; each control's object name, text and rectangle come
// from that row, not from this file.
const LayoutRow<FindId>& LaidOut(FindId id)
{
    return FindDialogControl(id);
}

}  // namespace

// The flags keep the title bar, system menu and close box, and ask for a frame the technician
// cannot resize, to match setFixedSize. The model is built before the body runs and keeps a
// reference to this view.
FindDialog::FindDialog(QWidget* parent, double scale, const SearchSettings& settings,
                       LineWorker& worker, WindowThreadCalls& calls, LinePort& port,
                       ModbusRtuMaster& master)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                  Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                  Qt::MSWindowsFixedSizeDialogHint)
    , model(*this, settings, std::make_unique<FindSearchJob>(worker, calls, port, master))
{
    // The controls must exist before Start, because the model reads the answer time and shows
    // buttons, status and progress through the view methods below, which use these pointers.
    CreateControls(scale);
    model.Start();
}

FindDialog::~FindDialog() = default;

// With autoDefault off, a button does not become the default just by taking focus, so Enter does
// not press it that way.
QPushButton* FindDialog::AddButton(const LayoutRow<FindId>& laidOut, double scale)
{
    auto* button = new QPushButton(laidOut.text, this);
    button->setObjectName(laidOut.name);
    button->setGeometry(Placed(scale, laidOut));
    button->setAutoDefault(false);
    return button;
}

void FindDialog::CreateControls(double scale)
{
    setObjectName("FindDialog");
    setWindowTitle(FindCaption);
    // A dialog is a window of its own and takes no font from the main window by itself.
    if (parentWidget())
        setFont(parentWidget()->font());
    setFixedSize(Scaled(scale, 0, 0, FindClientWidth, FindClientHeight).size());

    const LayoutRow<FindId>& wait = LaidOut(FindId::AnswerTimeLabel);
    auto* waitLabel = new QLabel(wait.text, this);
    waitLabel->setObjectName(wait.name);
    // The table fixes the label's top-left, and united widens it to the text's own size hint when
    // that is larger. For example, a 60-pixel table width and a 72-pixel hint give a 72-pixel
    // label, so a wider font does not cut the text off.
    const QRect waitGeometry = Placed(scale, wait);
    waitLabel->setGeometry(
        waitGeometry.united(QRect(waitGeometry.topLeft(), waitLabel->sizeHint())));
    findAnswerTimeField = new QSpinBox(this);
    findAnswerTimeField->setObjectName(LaidOut(FindId::AnswerTimeField).name);
    findAnswerTimeField->setGeometry(Placed(scale, LaidOut(FindId::AnswerTimeField)));
    findAnswerTimeField->setRange(ShortestAnswerMs, LongestAnswerMs);
    findAnswerTimeField->setValue(DefaultAnswerMs);
    findAnswerTimeField->setSuffix(QString(" ") + AnswerTimeUnit);
    // A typed value that is invalid or out of range goes back to the last valid value instead of
    // being clamped to the range.
    findAnswerTimeField->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    findAnswerTimeField->setLocale(QLocale::c());  // Latin digits, as everywhere in the tool
    waitLabel->setBuddy(findAnswerTimeField);

    const LayoutRow<FindId>& all = LaidOut(FindId::KeepSearchingBox);
    findKeepSearchingBox = new QCheckBox(all.text, this);
    findKeepSearchingBox->setObjectName(all.name);
    findKeepSearchingBox->setGeometry(Placed(scale, all));

    findProgress = new QProgressBar(this);
    findProgress->setObjectName(LaidOut(FindId::Progress).name);
    findProgress->setGeometry(Placed(scale, LaidOut(FindId::Progress)));
    findProgress->setTextVisible(false);

    findStatusText = new QLabel(this);
    findStatusText->setObjectName(LaidOut(FindId::StatusText).name);
    findStatusText->setGeometry(Placed(scale, LaidOut(FindId::StatusText)));
    findStatusText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    findStatusText->setWordWrap(true);

    findFoundList = new QListWidget(this);
    findFoundList->setObjectName(LaidOut(FindId::FoundList).name);
    findFoundList->setGeometry(Placed(scale, LaidOut(FindId::FoundList)));
    // Every change of the current row goes to the model. After clear, or when no row is current,
    // QListWidget reports -1.
    connect(findFoundList, &QListWidget::currentRowChanged, this,
            [this](int row) { model.SelectionChanged(row); });
    // The first click of the double click has already made the item current, so this acts as Use
    // on that row.
    connect(findFoundList, &QListWidget::itemDoubleClicked, this,
            [this] { model.Use(findFoundList->currentRow()); });

    findStopButton = AddButton(LaidOut(FindId::StopButton), scale);
    findUseButton = AddButton(LaidOut(FindId::UseButton), scale);
    findCloseButton = AddButton(LaidOut(FindId::CloseButton), scale);
    connect(findStopButton, &QPushButton::clicked, this, [this] { model.StopOrSearchAgain(); });
    connect(findUseButton, &QPushButton::clicked, this,
            [this] { model.Use(findFoundList->currentRow()); });
    // Close takes the same path as the close box and Escape, so the model decides when the dialog
    // really ends.
    connect(findCloseButton, &QPushButton::clicked, this, &FindDialog::reject);

    // Tab order follows the table's chain one pair at a time, so a chain of n controls makes n - 1
    // calls. Controls are found by object name, so the names set above must match the table's.
    const std::vector<const LayoutRow<FindId>*> chain = FindTabChain();
    for (std::size_t i = 1; i < chain.size(); ++i)
        setTabOrder(findChild<QWidget*>(chain[i - 1]->name), findChild<QWidget*>(chain[i]->name));
}

void FindDialog::reject()
{
    // Only the model is told, and the dialog stays open here. It closes when the model calls
    // Finish.
    model.Close();
}

int FindDialog::AnswerMilliseconds()
{
    return findAnswerTimeField->value();
}

bool FindDialog::KeepSearching()
{
    return findKeepSearchingBox->isChecked();
}

void FindDialog::ShowButtons(const FindButtons& buttons)
{
    findStopButton->setText(QString::fromStdString(buttons.stopText));
    findStopButton->setEnabled(buttons.stopEnabled);
    findUseButton->setEnabled(buttons.useEnabled);
    findCloseButton->setEnabled(buttons.closeEnabled);
}

void FindDialog::ShowStatus(const std::string& text)
{
    findStatusText->setText(QString::fromStdString(text));
}

// When maximum is 0, the range is 0 to 0, and Qt draws a busy indicator instead of a filled share.
void FindDialog::ShowProgress(int maximum, int value)
{
    findProgress->setRange(0, maximum);
    findProgress->setValue(value);
}

void FindDialog::ClearFound()
{
    findFoundList->clear();
}

void FindDialog::AddFound(const std::string& text)
{
    findFoundList->addItem(QString::fromStdString(text));
}

void FindDialog::SelectFound(int row)
{
    findFoundList->setCurrentRow(row);
}

// done is used instead of QDialog::reject so that closing does not call the overridden reject, and
// so model.Close, a second time. Accepted tells the caller that Chosen holds a device.
void FindDialog::Finish(bool used)
{
    done(used ? QDialog::Accepted : QDialog::Rejected);
}
