// The rule fixed-size texts shrink by in both windows: where it stops for a text that fits
// at some size, and what it does with one that fits at none.
#include "fit_size.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PointsToFit, StopsAtTheFirstSizeThatFitsAndNeverGoesBelowTheSmallest)
{
    const struct {
        const char* what;
        double start;
        double largestFitting;  // fits at this size and below; 0 for never
        double expected;
    } cases[] = {
        {"fits as it is", 8.0, 8.0, 8.0},
        {"fits as it is, larger than it needs", 8.0, 12.0, 8.0},
        {"one step smaller", 8.0, 7.8, 7.75},
        {"between two steps", 8.0, 6.1, 6.0},
        {"at the smallest", 8.0, 5.0, 5.0},
        {"at none: the smallest", 8.0, 0.0, 5.0},
        {"at none, from a size off the steps: the last step above the smallest", 8.1, 0.0, 5.1},
        {"starting at the smallest", 5.0, 0.0, 5.0},
        {"starting below the smallest: left as it is", 4.0, 0.0, 4.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> tried;
        const double fitted = PointsToFit(c.start, [&](double points) {
            tried.push_back(points);
            return points <= c.largestFitting;
        });
        EXPECT_NEAR(fitted, c.expected, 1e-9);
        // Every size tried is one step below the one before, from the start down.
        ASSERT_FALSE(tried.empty());
        EXPECT_EQ(tried.front(), c.start);
        EXPECT_NEAR(tried.back(), fitted, 1e-9);
        for (std::size_t i = 1; i < tried.size(); ++i)
            EXPECT_NEAR(tried[i - 1] - tried[i], FitStepPoints, 1e-9);
    }
}

}  // namespace
