// The dialog's side of the search: the search itself runs as one job on the line's thread
// and hands what it tries and finds to the window's thread, where the widgets live.
#include "form_find.h"

#include "layout_scale.h"
#include "port_interrupt_scope.h"
#include "sensor_profiles.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

#include <cmath>

namespace {

constexpr int ShortestAnswerMs = 20;
constexpr int LongestAnswerMs = 1000;
constexpr int DefaultAnswerMs = 100;

// "about 16 min 3 s left"; rounded up, so the last probe does not promise nothing left.
QString TimeLeft(double seconds)
{
    const long whole = std::lround(std::ceil(seconds));
    const long hours = whole / 3600, minutes = whole % 3600 / 60, rest = whole % 60;
    QString text;
    if (hours > 0)
        text = QString("%1 h %2 min").arg(hours).arg(minutes);
    else if (minutes > 0)
        text = QString("%1 min %2 s").arg(minutes).arg(rest);
    else
        text = QString("%1 s").arg(rest);
    return "about " + text + " left";
}

QPushButton* AddButton(QWidget* parent, const char* name, const QString& text, QRect geometry)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

FormFind::FormFind(QWidget* parent, double scale, const SearchSettings& settings,
                   LineWorker& worker, WindowThreadCalls& calls, MyRs232Port& port)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                  Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                  Qt::MSWindowsFixedSizeDialogHint)
    , settings(settings)
    , worker(worker)
    , calls(calls)
    , port(port)
{
    CreateControls(scale);
    StartSearch();
}

FormFind::~FormFind()
{
    stop->store(true);
    cancel->Raise();
}

void FormFind::CreateControls(double scale)
{
    setObjectName("FormFind");
    setWindowTitle("Find sensor");
    // A dialog is a window of its own and takes no font from the main window by itself.
    if (parentWidget())
        setFont(parentWidget()->font());
    setFixedSize(Scaled(scale, 0, 0, 400, 266).size());

    auto* waitLabel = new QLabel("Answer within", this);
    waitLabel->setObjectName("sLabelFindWait");
    const QRect waitGeometry = Scaled(scale, 8, 12, 68, 13);
    waitLabel->setGeometry(
        waitGeometry.united(QRect(waitGeometry.topLeft(), waitLabel->sizeHint())));
    sSpinEditFindWait = new QSpinBox(this);
    sSpinEditFindWait->setObjectName("sSpinEditFindWait");
    sSpinEditFindWait->setGeometry(Scaled(scale, 96, 8, 72, 21));
    sSpinEditFindWait->setRange(ShortestAnswerMs, LongestAnswerMs);
    sSpinEditFindWait->setValue(DefaultAnswerMs);
    sSpinEditFindWait->setSuffix(" ms");
    sSpinEditFindWait->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    sSpinEditFindWait->setLocale(QLocale::c());  // Latin digits, as everywhere in the tool
    waitLabel->setBuddy(sSpinEditFindWait);

    sCheckBoxFindAll = new QCheckBox("Keep searching after the first", this);
    sCheckBoxFindAll->setObjectName("sCheckBoxFindAll");
    sCheckBoxFindAll->setGeometry(Scaled(scale, 184, 10, 208, 17));

    ProgressBarFind = new QProgressBar(this);
    ProgressBarFind->setObjectName("ProgressBarFind");
    ProgressBarFind->setGeometry(Scaled(scale, 8, 40, 384, 17));
    ProgressBarFind->setTextVisible(false);

    // Tall enough for the longest text, the one that says what was tried when nothing
    // answered and what to check.
    sLabelFindStatus = new QLabel(this);
    sLabelFindStatus->setObjectName("sLabelFindStatus");
    sLabelFindStatus->setGeometry(Scaled(scale, 8, 64, 384, 80));
    sLabelFindStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    sLabelFindStatus->setWordWrap(true);

    sListBoxFound = new QListWidget(this);
    sListBoxFound->setObjectName("sListBoxFound");
    sListBoxFound->setGeometry(Scaled(scale, 8, 150, 384, 75));
    connect(sListBoxFound, &QListWidget::currentRowChanged, this, &FormFind::SelectionChanged);
    connect(sListBoxFound, &QListWidget::itemDoubleClicked, this, [this] {
        if (sButtonFindUse->isEnabled())
            UseClick();
    });

    sButtonFindStop = AddButton(this, "sButtonFindStop", "Stop", Scaled(scale, 8, 233, 89, 25));
    sButtonFindUse = AddButton(this, "sButtonFindUse", "Use", Scaled(scale, 206, 233, 89, 25));
    sButtonFindClose =
        AddButton(this, "sButtonFindClose", "Close", Scaled(scale, 303, 233, 89, 25));
    sButtonFindUse->setEnabled(false);
    connect(sButtonFindStop, &QPushButton::clicked, this, &FormFind::StopOrSearchAgain);
    connect(sButtonFindUse, &QPushButton::clicked, this, &FormFind::UseClick);
    connect(sButtonFindClose, &QPushButton::clicked, this, &FormFind::reject);

    setTabOrder(sSpinEditFindWait, sCheckBoxFindAll);
    setTabOrder(sCheckBoxFindAll, sListBoxFound);
    setTabOrder(sListBoxFound, sButtonFindStop);
    setTabOrder(sButtonFindStop, sButtonFindUse);
    setTabOrder(sButtonFindUse, sButtonFindClose);
}

void FormFind::StartSearch()
{
    settings.answerMilliseconds = static_cast<unsigned>(sSpinEditFindWait->value());
    settings.keepSearching = sCheckBoxFindAll->isChecked();
    found.clear();
    sListBoxFound->clear();
    ProgressBarFind->setRange(0, 1);
    ProgressBarFind->setValue(0);
    sLabelFindStatus->clear();
    sButtonFindStop->setText("Stop");
    searching = true;
    stop = std::make_shared<std::atomic<bool>>(false);
    cancel = std::make_shared<LineInterrupt>();

    // What the job hands over may arrive after the dialog is gone when the window closes
    // with it open; the pointer then reads null.
    const QPointer<FormFind> self(this);
    const auto job = [self, settings = settings, stop = stop, cancel = cancel, &calls = calls,
                      &port = port] {
        const PortInterruptScope ownCancel(port, *cancel);
        SensorSearch search(port);
        SearchEnd end = SearchEnd::Stopped;
        try {
            end = search.Run(
                settings, *stop,
                [&](const SearchProgress& progress) {
                    calls.Post([self, progress] {
                        if (self)
                            self->ShowProgress(progress);
                    });
                },
                [&](const FoundDevice& device) {
                    calls.Post([self, device] {
                        if (self)
                            self->AddFound(device);
                    });
                });
        } catch (...) {
            // The application shows the exception; the dialog must still learn the search
            // is over, or it would wait for it forever.
            calls.Post([self] {
                if (self)
                    self->SearchEnded(SearchEnd::Stopped, "The search failed.");
            });
            throw;
        }
        const QString text =
            QString::fromStdString(SearchEndText(end, settings, search.OpenError()));
        calls.Post([self, end, text] {
            if (self)
                self->SearchEnded(end, text);
        });
    };
    worker.Post(job, cancel);
}

void FormFind::StopOrSearchAgain()
{
    if (searching)
        stop->store(true);
    else
        StartSearch();
}

void FormFind::UseClick()
{
    const int row = sListBoxFound->currentRow();
    if (row < 0 || row >= static_cast<int>(found.size()))
        return;
    chosen = found[static_cast<size_t>(row)];
    CloseAfterSearch(QDialog::Accepted);
}

void FormFind::reject()
{
    CloseAfterSearch(QDialog::Rejected);
}

void FormFind::CloseAfterSearch(int result)
{
    if (!searching) {
        done(result);
        return;
    }
    // The dialog stays up, and the window live, until the job has ended: only then is the
    // port free for the polls. Its own cancellation cuts the probe or read under way short,
    // so that is a moment rather than a whole answer time and the identifying reads.
    resultWhenEnded = result;
    stop->store(true);
    cancel->Raise();
    for (QPushButton* button : {sButtonFindStop, sButtonFindUse, sButtonFindClose})
        button->setEnabled(false);
}

void FormFind::ShowProgress(const SearchProgress& progress)
{
    // Both counts fit an int: two sweeps of 4446 probes.
    ProgressBarFind->setRange(0, static_cast<int>(progress.planned));
    ProgressBarFind->setValue(static_cast<int>(progress.done));
    sLabelFindStatus->setText(QString("%1 baud, %2 parity, address %3\n%4")
                                  .arg(BaudRates[progress.baudIndex])
                                  .arg(ParityNames[progress.parityIndex])
                                  .arg(progress.address)
                                  .arg(TimeLeft(progress.secondsLeft)));
}

void FormFind::AddFound(const FoundDevice& device)
{
    found.push_back(device);
    sListBoxFound->addItem(QString::fromStdString(device.text));
    if (found.size() == 1)
        sListBoxFound->setCurrentRow(0);
}

void FormFind::SearchEnded(SearchEnd end, const QString& text)
{
    searching = false;
    if (resultWhenEnded >= 0) {
        done(resultWhenEnded);
        return;
    }
    sButtonFindStop->setText("Search again");
    if (end == SearchEnd::Found || end == SearchEnd::NothingFound)
        ProgressBarFind->setValue(ProgressBarFind->maximum());
    sLabelFindStatus->setText(end == SearchEnd::Found ? "Select a device and press Use." : text);
}

void FormFind::SelectionChanged()
{
    // A line that says several devices answer names no one device to use.
    const int row = sListBoxFound->currentRow();
    sButtonFindUse->setEnabled(row >= 0 && row < static_cast<int>(found.size()) &&
                               !found[static_cast<size_t>(row)].several);
}
