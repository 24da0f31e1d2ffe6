// Shrinking a font until its texts fit a fixed box, by the rule both windows share.
#include "fit_font.h"

#include "fit_size.h"

#include <QFontMetricsF>

bool LinesFit(const QFont& font, const QStringList& lines, QSize room)
{
    const QFontMetricsF metrics(font);
    if (metrics.height() + metrics.lineSpacing() * (lines.size() - 1) > room.height() + 0.5)
        return false;
    for (const QString& line : lines)
        if (metrics.horizontalAdvance(line) > room.width())
            return false;
    return true;
}

QFont FontToFit(QFont font, const QStringList& lines, QSize room)
{
    if (font.pointSizeF() <= 0)
        return font;  // sized in pixels, which the rule does not step
    font.setPointSizeF(PointsToFit(font.pointSizeF(), [&](double points) {
        QFont sized = font;
        sized.setPointSizeF(points);
        return LinesFit(sized, lines, room);
    }));
    return font;
}
