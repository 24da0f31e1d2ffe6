// What the trend looks like, in the window's pixels: filled rectangles, lines and texts in
// the order they are drawn. The model lays it out; the Qt and the Win32 window only paint
// it, so both put the same points in the same places.
#pragma once

#include "text_colour.h"
#include "main_layout.h"

#include <string>
#include <vector>

struct TrendPoint {
    int x, y;
    bool operator==(const TrendPoint&) const = default;
};

struct TrendFill {
    LayoutRect rect;
    TextColour colour;
};

// Joined point to point, one pixel wide, both ends included.
struct TrendLine {
    std::vector<TrendPoint> points;
    TextColour colour;
};

enum class TrendAlign { Left, Centre, Right };

// One line of text, vertically centred in its box and aligned in it as told.
struct TrendText {
    LayoutRect box;
    std::string text;
    TextColour colour;
    TrendAlign align = TrendAlign::Left;
};

struct TrendPicture {
    TextColour background{255, 255, 255};
    std::vector<TrendFill> fills;     // first
    std::vector<TrendLine> lines;     // over the fills
    std::vector<TrendFill> overlays;  // over the lines
    std::vector<TrendText> texts;     // last
};
