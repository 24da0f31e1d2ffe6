// The Qt monitor only draws the rows the shared model keeps: the tree's items follow the
// model's, appended at the end and dropped from the top.
#include "monitor_window.h"

#include "layout_scale.h"
#include "message_box.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

// The rows start counting time from the moment the monitor opens; the timer only starts once
// CreateControls has created it.
MonitorWindow::MonitorWindow(QWidget* parent, double scale, const FrameRing& ring)
    : QDialog(parent, Qt::Window)
    , rows(ring, std::chrono::steady_clock::now())
{
    CreateControls(scale);
    TimerMonitor->start();
}

void MonitorWindow::CreateControls(double scale)
{
    setObjectName("MonitorWindow");
    setWindowTitle(MonitorCaption);
    // Takes the main window's font so both read alike; a monitor without a parent keeps Qt's
    // default.
    if (parentWidget())
        setFont(parentWidget()->font());
    // Resized rather than fixed, so the technician can enlarge the scaled 96 dpi size to see
    // longer frames.
    resize(Scaled(scale, 0, 0, MonitorClientWidth, MonitorClientHeight).size());

    ListMonitorFrames = new QTreeWidget(this);
    ListMonitorFrames->setObjectName("ListMonitorFrames");
    QStringList titles;
    for (const char* title : MonitorColumnTitles)
        titles << title;
    ListMonitorFrames->setHeaderLabels(titles);
    ListMonitorFrames->setRootIsDecorated(false);
    ListMonitorFrames->setUniformRowHeights(true);
    ListMonitorFrames->header()->setStretchLastSection(true);
    // A fixed-width font keeps the hex bytes of successive rows in columns.
    ListMonitorFrames->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    auto* buttons = new QHBoxLayout;
    const auto addButton = [&](const char* name, const char* text, void (MonitorWindow::*click)()) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(name);
        // Without this a button would become the dialog's default and Enter would press it.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, click);
        buttons->addWidget(button);
        return button;
    };
    // Kept so PauseClick can change its text between pause and resume.
    monitorPauseButton =
        addButton("monitorPauseButton", rows.PauseButtonText(), &MonitorWindow::PauseClick);
    addButton("monitorClearButton", MonitorClearText, &MonitorWindow::ClearClick);
    addButton("monitorCopyButton", MonitorCopyText, &MonitorWindow::CopyClick);
    addButton("monitorSaveButton", MonitorSaveText, &MonitorWindow::SaveClick);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListMonitorFrames);
    layout->addLayout(buttons);

    TimerMonitor = new QTimer(this);
    TimerMonitor->setObjectName("TimerMonitor");
    TimerMonitor->setInterval(RefreshMilliseconds);
    connect(TimerMonitor, &QTimer::timeout, this, &MonitorWindow::Pull);
}

void MonitorWindow::Pull()
{
    // added counts every row the model took in, including rows it has already dropped again to
    // stay within its limit.
    const std::size_t added = rows.Pull();
    // Rows added and dropped again in the same pull never become items.
    for (std::size_t i = rows.Count() - std::min(added, rows.Count()); i < rows.Count(); ++i) {
        const MonitorRow& row = rows.Row(i);
        auto* item = new QTreeWidgetItem(ListMonitorFrames);
        for (int column = 0; column < MonitorColumnCount; ++column) {
            item->setText(column, QString::fromStdString(row.columns[column]));
            if (RightAligned(static_cast<MonitorColumn>(column)))
                item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    // The model drops its oldest rows, so the tree drops its top items until both counts match;
    // with 19990 items, 30 added and 20000 kept, 20 go.
    const auto kept = static_cast<int>(rows.Count());
    while (ListMonitorFrames->topLevelItemCount() > kept)
        delete ListMonitorFrames->takeTopLevelItem(0);
    // Only when rows arrived, so a technician scrolled up to read is not pulled down on a quiet
    // refresh.
    if (added > 0)
        ListMonitorFrames->scrollToBottom();
}

QString MonitorWindow::AllText() const
{
    return QString::fromStdString(rows.AllText());
}

bool MonitorWindow::SaveTo(const QString& path) const
{
    QFile file(path);
    const QByteArray text = AllText().toUtf8();
    // False when the file cannot be opened or fewer bytes are written than the text holds.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text) &&
        file.write(text) == text.size();
}

void MonitorWindow::PauseClick()
{
    rows.SetPaused(!rows.Paused());
    monitorPauseButton->setText(rows.PauseButtonText());
    // While paused nothing is pulled; resuming pulls at once instead of waiting a whole refresh
    // interval.
    if (rows.Paused()) {
        TimerMonitor->stop();
    } else {
        Pull();
        TimerMonitor->start();
    }
}

void MonitorWindow::ClearClick()
{
    // Both are cleared together so the next pull's counts line up with the tree's items.
    ListMonitorFrames->clear();
    rows.Clear();
}

void MonitorWindow::CopyClick()
{
    QApplication::clipboard()->setText(AllText());
}

void MonitorWindow::SaveClick()
{
    const QString path = QFileDialog::getSaveFileName(this, MonitorSaveCaption, MonitorSaveFileName,
                                                      "Text files (*.txt);;All files (*)");
    // An empty path means the dialog was cancelled; on failure the path goes into the box's
    // details.
    if (!path.isEmpty() && !SaveTo(path))
        ShowModalMessage(this, MonitorSaveFailed, MonitorSaveCaption, MessageIcon::Error,
                         path.toStdString());
}
