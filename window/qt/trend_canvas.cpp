// Nothing is decided here: every position, colour and text comes from the model's picture.
#include "trend_canvas.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPolygon>
#include <QWheelEvent>

#include <cmath>

namespace {

// Qt takes no alpha here, so every colour of the picture is drawn fully opaque.
QColor Colour(TextColour colour)
{
    return {colour.red, colour.green, colour.blue};
}

QRect Rect(const LayoutRect& rect)
{
    return {rect.left, rect.top, rect.width, rect.height};
}

Qt::Alignment Alignment(TrendAlign align)
{
    switch (align) {
    case TrendAlign::Left:
        return Qt::AlignLeft;
    case TrendAlign::Centre:
        return Qt::AlignHCenter;
    case TrendAlign::Right:
        return Qt::AlignRight;
    }
    // Reached only by a TrendAlign value none of the three cases names; such text is drawn from
    // the left.
    return Qt::AlignLeft;
}

}  // namespace

void PaintTrend(QPainter& painter, const TrendPicture& picture)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The canvas sets WA_OpaquePaintEvent, so Qt does not clear it first; this fill over the whole
    // window is what keeps the previous frame from showing through.
    painter.fillRect(painter.window(), Colour(picture.background));
    for (const TrendFill& fill : picture.fills)
        painter.fillRect(Rect(fill.rect), Colour(fill.colour));
    for (const TrendLine& line : picture.lines) {
        // Cosmetic and one pixel wide: both ends drawn, as GDI is made to.
        painter.setPen(QPen(Colour(line.colour), 0));
        QPolygon points;
        points.reserve(static_cast<int>(line.points.size()));
        for (const TrendPoint& p : line.points)
            points << QPoint(p.x, p.y);
        painter.drawPolyline(points);
    }
    // Overlays come after the lines so that they cover them; texts come last, over everything.
    for (const TrendFill& fill : picture.overlays)
        painter.fillRect(Rect(fill.rect), Colour(fill.colour));
    for (const TrendText& text : picture.texts) {
        // Each text is one line, centred vertically in its box, with only its horizontal place
        // taken from the picture.
        painter.setPen(Colour(text.colour));
        painter.drawText(Rect(text.box),
                         Alignment(text.align) | Qt::AlignVCenter | Qt::TextSingleLine,
                         QString::fromStdString(text.text));
    }
}

TrendCanvas::TrendCanvas(QWidget* parent, TrendModel& model, double scale)
    : QWidget(parent)
    , model(model)
    , scale(scale)
{
    setObjectName("TrendCanvas");
    // StrongFocus lets the keys reach keyPressEvent; mouse tracking sends moves with no button
    // held on to PointAt.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TrendMetrics TrendCanvas::Metrics() const
{
    TrendMetrics metrics;
    metrics.width = width();
    metrics.height = height();
    // The model gets dots per inch rather than the scale: 1.5 gives 144, 1.25 gives 120.
    metrics.dpi = static_cast<int>(std::lround(scale * 96));
    const QFontMetrics fontMetrics(font());
    metrics.textHeight = fontMetrics.height();
    // The lambda holds its own copy of the font metrics, so it can still be called once Metrics
    // has returned.
    metrics.textWidth = [fontMetrics](const std::string& text) {
        return fontMetrics.horizontalAdvance(QString::fromStdString(text));
    };
    return metrics;
}

void TrendCanvas::paintEvent(QPaintEvent* /*event*/)
{
    // The layout is redone on every paint, for the size and font of that moment, so Picture is
    // always what was last drawn.
    picture = model.Layout(Metrics());
    QPainter painter(this);
    painter.setFont(font());
    PaintTrend(painter, picture);
}

void TrendCanvas::mouseMoveEvent(QMouseEvent* event)
{
    model.PointAt(event->position().toPoint().x());
    update();
}

void TrendCanvas::mousePressEvent(QMouseEvent* event)
{
    // A click takes the focus so that the arrow and page keys then reach the model, and it points
    // as a move would.
    setFocus();
    mouseMoveEvent(event);
}

void TrendCanvas::wheelEvent(QWheelEvent* event)
{
    // A notch of the wheel away from the technician goes back a tenth of the span.
    const int notches = event->angleDelta().y() / QWheelEvent::DefaultDeltasPerStep;
    if (notches == 0)
        return;
    model.Scroll(-0.1 * notches);
    update();
}

void TrendCanvas::keyPressEvent(QKeyEvent* event)
{
    static constexpr std::pair<int, TrendKey> Keys[] = {
        {Qt::Key_Left, TrendKey::Left},     {Qt::Key_Right, TrendKey::Right},
        {Qt::Key_PageUp, TrendKey::PageUp}, {Qt::Key_PageDown, TrendKey::PageDown},
        {Qt::Key_Home, TrendKey::Home},     {Qt::Key_End, TrendKey::End},
    };
    for (const auto& [qtKey, key] : Keys)
        if (event->key() == qtKey && model.Key(key)) {
            update();
            return;
        }
    QWidget::keyPressEvent(event);
}
