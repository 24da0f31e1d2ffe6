// Rows are added on a timer rather than per frame, so a busy line costs the window one
// redraw per refresh however many frames it carries; the ring keeps what arrives meanwhile,
// and a pause only stops the pulls, so nothing the ring still holds is missed.
#include "form_monitor.h"

#include "frame_text.h"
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

namespace {

// Keeps fractions of a millisecond; for example, 1,500 microseconds gives 1.5, which the rows show
// with one decimal.
double Milliseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

// next starts at what the ring has written so far, so only frames written after opening appear.
// opened is the zero of the ms column. previous starts at opened, so the first row's gap equals
// its time since opening.
FormMonitor::FormMonitor(QWidget* parent, double scale, const FrameRing& ring)
    : QDialog(parent, Qt::Window)
    , ring(ring)
    , next(ring.Written())
    , opened(std::chrono::steady_clock::now())
    , previous(opened)
{
    CreateControls(scale);
    // The timer exists only after CreateControls, so it is started here, after that call.
    TimerMonitor->start();
}

void FormMonitor::CreateControls(double scale)
{
    setObjectName("FormMonitor");
    setWindowTitle("Line monitor");
    if (parentWidget())
        setFont(parentWidget()->font());
    // This is only the first size: the window is a plain resizable Qt::Window whose layout
    // stretches the list.
    resize(Scaled(scale, 0, 0, 640, 320).size());

    ListMonitorFrames = new QTreeWidget(this);
    ListMonitorFrames->setObjectName("ListMonitorFrames");
    ListMonitorFrames->setHeaderLabels({"ms", "gap", "", "bytes", "meaning"});
    ListMonitorFrames->setRootIsDecorated(false);
    ListMonitorFrames->setUniformRowHeights(true);
    ListMonitorFrames->header()->setStretchLastSection(true);
    // A fixed-width font keeps the hex bytes of successive rows lined up.
    ListMonitorFrames->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    auto* buttons = new QHBoxLayout;
    // Each button is added to the row layout and wired to a member function. The lambda captures
    // the layout by reference, which holds only while CreateControls runs.
    const auto addButton = [&](const char* name, const QString& text, void (FormMonitor::*click)()) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(name);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, click);
        buttons->addWidget(button);
        return button;
    };
    sButtonMonitorPause = addButton("sButtonMonitorPause", "Pause", &FormMonitor::PauseClick);
    addButton("sButtonMonitorClear", "Clear", &FormMonitor::ClearClick);
    addButton("sButtonMonitorCopy", "Copy all", &FormMonitor::CopyClick);
    addButton("sButtonMonitorSave", "Save...", &FormMonitor::SaveClick);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListMonitorFrames);
    layout->addLayout(buttons);

    TimerMonitor = new QTimer(this);
    TimerMonitor->setObjectName("TimerMonitor");
    TimerMonitor->setInterval(RefreshMilliseconds);
    connect(TimerMonitor, &QTimer::timeout, this, &FormMonitor::Pull);
}

// pulled is reused from tick to tick and emptied first. A row for lost frames goes in before the
// new ones, so it marks where they went missing.
void FormMonitor::Pull()
{
    pulled.clear();
    const uint64_t lost = ring.ReadFrom(next, pulled);
    if (lost > 0)
        AddLostRow(lost);
    for (const FrameRing::Entry& entry : pulled)
        AddRow(entry);
    // Trimming after adding keeps the row cap true after every pull.
    DropOldestRows();
    // An idle tick leaves the scroll position where the user put it. Only new rows scroll the list
    // to the bottom.
    if (!pulled.empty())
        ListMonitorFrames->scrollToBottom();
}

void FormMonitor::DropOldestRows()
{
    // The tree and lines stay in step, one line per row, since AddRow and AddLostRow each add one
    // to both. With 12 rows over MaxRows, the 12 oldest leave both.
    const int excess = ListMonitorFrames->topLevelItemCount() - MaxRows;
    if (excess <= 0)
        return;
    // takeTopLevelItem hands the item back without freeing it, so it must be deleted.
    for (int i = 0; i < excess; ++i)
        delete ListMonitorFrames->takeTopLevelItem(0);
    lines.erase(lines.begin(), lines.begin() + excess);
}

void FormMonitor::AddRow(const FrameRing::Entry& entry)
{
    // Both times come from the frame's own stamp, not from when it was pulled. previous moves on
    // only after the gap is taken, so each gap counts from the frame before it.
    const double since = Milliseconds(entry.at - opened);
    const double gap = Milliseconds(entry.at - previous);
    previous = entry.at;
    const bool sent = entry.direction == FrameDirection::Sent;
    auto* row = new QTreeWidgetItem(ListMonitorFrames);
    row->setText(0, QString::number(since, 'f', 1));
    row->setText(1, QString::number(gap, 'f', 1));
    row->setText(2, sent ? "TX" : "RX");
    row->setText(3, QString::fromStdString(HexBytes(entry.bytes, entry.count)));
    row->setText(4, QString::fromStdString(DecodeFrame(entry.direction, entry.bytes, entry.count)));
    for (int column : {0, 1})
        row->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    // Copy and Save use FrameLine's one-line form, not the tree's columns.
    lines << QString::fromStdString(
        FrameLine(since, gap, entry.direction, entry.bytes, entry.count));
}

void FormMonitor::AddLostRow(uint64_t lost)
{
    const QString text = QString("%1 frames came and went while the monitor did not look").arg(lost);
    auto* row = new QTreeWidgetItem(ListMonitorFrames);
    row->setText(4, text);
    lines << text;
}

QString FormMonitor::AllText() const
{
    // Each line ends in a newline, the last one included. With no lines the result is empty, not a
    // lone newline.
    return lines.isEmpty() ? QString() : lines.join('\n') + '\n';
}

bool FormMonitor::SaveTo(const QString& path) const
{
    QFile file(path);
    const QByteArray text = AllText().toUtf8();
    // The result is true only when the file opened and every byte of the text was written. Text
    // mode writes the platform's line endings.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text) &&
        file.write(text) == text.size();
}

void FormMonitor::PauseClick()
{
    // A pause only stops the timer, and the ring goes on filling. On resume, Pull runs first, so
    // what arrived shows at once rather than one interval later. Frames the ring dropped meanwhile
    // show up as a lost row.
    paused = !paused;
    sButtonMonitorPause->setText(paused ? "Resume" : "Pause");
    if (paused) {
        TimerMonitor->stop();
    } else {
        Pull();
        TimerMonitor->start();
    }
}

void FormMonitor::ClearClick()
{
    // next and previous are left alone, so the next frame's gap still counts from the last frame
    // seen before the clear.
    ListMonitorFrames->clear();
    lines.clear();
}

void FormMonitor::CopyClick()
{
    QApplication::clipboard()->setText(AllText());
}

void FormMonitor::SaveClick()
{
    // An empty path means the technician cancelled, and nothing is written or reported.
    const QString path = QFileDialog::getSaveFileName(this, "Save frames", "tarnwell-frames.txt",
                                                      "Text files (*.txt);;All files (*)");
    if (!path.isEmpty() && !SaveTo(path))
        ShowModalMessage(this, "The frames could not be saved.", "Save frames",
                         MessageIcon::Error, path.toStdString());
}
