// One loop for both windows, so the Qt and the Win32 measurement shrink alike.
#include "fit_size.h"

double PointsToFit(double points, const std::function<bool(double points)>& fits)
{
    while (!fits(points) && points - FitStepPoints >= SmallestFittedPoints)
        points -= FitStepPoints;
    return points;
}
