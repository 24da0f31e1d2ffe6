// The trend's drawing area: paints the picture the model lays out for its size, and hands
// the mouse, the wheel and the keys to the model.
#pragma once

#include "trend_model.h"

#include <QWidget>

class QPainter;

// The picture with QPainter, without antialiasing, so each point lands on the pixel the
// model named, as GDI puts it.
void PaintTrend(QPainter& painter, const TrendPicture& picture);

class TrendCanvas : public QWidget {
public:
    TrendCanvas(QWidget* parent, TrendModel& model, double scale);

    // What the model lays out for the canvas' size and font.
    TrendMetrics Metrics() const;
    // The last picture painted.
    const TrendPicture& Picture() const { return picture; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TrendModel& model;
    double scale;
    TrendPicture picture;
};
