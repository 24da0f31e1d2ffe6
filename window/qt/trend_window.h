// The trend: the three measurements over time, drawn from the samples the main window keeps
// of every poll; non-modal and resizable, and opening or closing it changes nothing on the
// line.
#pragma once

#include "trend_model.h"

#include <QDialog>

class QComboBox;
class QPushButton;
class QTimer;
class TrendCanvas;

class TrendWindow : public QDialog {
    Q_OBJECT

public:
    TrendWindow(QWidget* parent, double scale, const TrendSamples& samples);

    TrendModel& Model() { return model; }
    TrendCanvas& Canvas() { return *canvas; }
    // The trend as drawn now, and the held readings, to path; false when it cannot be written.
    bool SavePictureTo(const QString& path) const;
    bool SaveDataTo(const QString& path) const;

private:
    void CreateControls(double scale);
    // Catches up with the polls, and shows whether the view is paused.
    void Pull();
    void SavePictureClick();
    void SaveDataClick();

    const TrendSamples& samples;
    TrendModel model;
    std::size_t shownCount = 0;
    int64_t shownNewest = 0;

    QComboBox* trendSpanList = nullptr;
    QPushButton* trendResumeButton = nullptr;
    TrendCanvas* canvas = nullptr;
    QTimer* TimerTrend = nullptr;
};
