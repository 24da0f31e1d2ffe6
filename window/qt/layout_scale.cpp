// Shared by the window and the find dialog, so both grow alike on a high-resolution screen.
#include "layout_scale.h"

#include <QScreen>

double LayoutScale(const QWidget& widget)
{
    return widget.screen()->logicalDotsPerInch() / LayoutDpi;
}

QRect Scaled(double scale, int left, int top, int width, int height)
{
    return QRect(qRound(left * scale), qRound(top * scale), qRound(width * scale),
                 qRound(height * scale));
}
