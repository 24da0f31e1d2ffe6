// The line monitor: every frame the line carries while the monitor is open, timed, in hex
// and decoded, for a technician to watch or to paste into a support request. It reads the
// frame ring the line's thread fills; opening or closing it changes nothing on the line.
#pragma once

#include "frame_ring.h"

#include <QDialog>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <vector>

class QPushButton;
class QTimer;
class QTreeWidget;

class FormMonitor : public QDialog {
    Q_OBJECT

public:
    FormMonitor(QWidget* parent, double scale, const FrameRing& ring);

    // Every row as one line of text, as Copy all and Save give it.
    QString AllText() const;
    // Writes AllText to path; false when the file cannot be written.
    bool SaveTo(const QString& path) const;

    // How often the rows catch up with the line.
    static constexpr int RefreshMilliseconds = 100;
    // The rows kept, the newest: a monitor left open for a day on a busy line would otherwise
    // hold every frame in memory twice over (row and text) and grow slower to scroll.
    static constexpr int MaxRows = 20000;

private:
    void CreateControls(double scale);
    // Takes in what the line carried since the last pull.
    void Pull();
    void AddRow(const FrameRing::Entry& entry);
    void AddLostRow(uint64_t lost);
    void DropOldestRows();
    void PauseClick();
    void ClearClick();
    void CopyClick();
    void SaveClick();

    const FrameRing& ring;
    uint64_t next;
    const std::chrono::steady_clock::time_point opened;
    std::chrono::steady_clock::time_point previous;
    std::vector<FrameRing::Entry> pulled;  // reused by every pull
    QStringList lines;                     // the rows as text, in order
    bool paused = false;

    QTreeWidget* ListMonitorFrames = nullptr;
    QPushButton* sButtonMonitorPause = nullptr;
    QTimer* TimerMonitor = nullptr;
};
