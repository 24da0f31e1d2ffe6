// The line monitor: every frame the line carries while the monitor is open, timed, in hex
// and decoded, for a technician to watch or to paste into a support request. It reads the
// frame ring the line's thread fills; opening or closing it changes nothing on the line.
#pragma once

#include "frame_ring.h"
#include "monitor_rows.h"

#include <QDialog>

class QPushButton;
class QTimer;
class QTreeWidget;

class MonitorWindow : public QDialog {
    Q_OBJECT

public:
    MonitorWindow(QWidget* parent, double scale, const FrameRing& ring);

    // Every row as one line of text, as Copy all and Save give it.
    QString AllText() const;
    // Writes AllText to path; false when the file cannot be written.
    bool SaveTo(const QString& path) const;

    static constexpr int RefreshMilliseconds = MonitorRows::RefreshMilliseconds;
    static constexpr int MaxRows = static_cast<int>(MonitorRows::MaxRows);

private:
    void CreateControls(double scale);
    // Shows what the rows took in from the line since the last pull.
    void Pull();
    void PauseClick();
    void ClearClick();
    void CopyClick();
    void SaveClick();

    MonitorRows rows;

    QTreeWidget* ListMonitorFrames = nullptr;
    QPushButton* monitorPauseButton = nullptr;
    QTimer* TimerMonitor = nullptr;
};
