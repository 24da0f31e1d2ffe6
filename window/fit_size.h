// The rule both windows shrink a fixed-size control's text by when a stand-in font for the
// one the layout was made for, or another resolution, runs wider: in small steps, never
// below a size still readable. Each window measures with its own toolkit.
#pragma once

#include <functional>

// Below this a text is unreadable anyway; it is then clipped instead.
inline constexpr double SmallestFittedPoints = 5.0;
inline constexpr double FitStepPoints = 0.25;

// The first size from points down, in FitStepPoints steps, at which fits holds; the
// smallest step not below SmallestFittedPoints when none does, and points itself when it fits
// or is no larger than that.
double PointsToFit(double points, const std::function<bool(double points)>& fits);
