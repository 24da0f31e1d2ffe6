// The window and the dialog are laid out in pixels of a 96 dpi screen; on another screen
// every position and size grows in proportion, as the fonts' points already do.
#pragma once

#include <QRect>
#include <QWidget>

inline constexpr double LayoutDpi = 96.0;

// How much larger than at 96 dpi the layout is drawn on the screen widget shows on.
double LayoutScale(const QWidget& widget);

// A rectangle of the 96 dpi layout at this scale.
QRect Scaled(double scale, int left, int top, int width, int height);
