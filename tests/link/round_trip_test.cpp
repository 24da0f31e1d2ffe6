// The round trip's estimate: the read bounds grow with it, so a wrong smoothing would make
// every answer over a slow link a time-out, or every silent probe wait too long.
#include <gtest/gtest.h>

#include <vector>

#include "round_trip.h"

namespace {

using std::chrono::microseconds;

struct EstimateCase {
    const char* name;
    std::vector<long long> samplesUs;
    long long smoothedUs;
    unsigned allowanceMs;
};

class RoundTripEstimates : public ::testing::TestWithParam<EstimateCase> { };

INSTANTIATE_TEST_SUITE_P(
    Samples, RoundTripEstimates,
    ::testing::Values(
        EstimateCase{"NoneYet", {}, 0, 0},
        // The first sample: variation half of it, so 10 ms allows 10 + 4 * 5.
        EstimateCase{"First", {10'000}, 10'000, 30},
        // Steady samples shrink the variation towards nothing.
        EstimateCase{"Steady", {10'000, 10'000, 10'000, 10'000}, 10'000, 19},
        // One slow answer moves the mean by an eighth and widens the allowance at once.
        EstimateCase{"OneSlow", {10'000, 90'000}, 20'000, 115},
        // Sub-millisecond loopback figures still allow a whole millisecond.
        EstimateCase{"Loopback", {40}, 40, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(RoundTripEstimates, SmoothAsTcpDoes)
{
    RoundTripEstimate estimate;
    for (long long sample : GetParam().samplesUs)
        estimate.Sample(microseconds(sample));
    EXPECT_EQ(estimate.Smoothed().count(), GetParam().smoothedUs);
    EXPECT_EQ(estimate.AllowanceMilliseconds(), GetParam().allowanceMs);
}

TEST(RoundTripEstimate, ResetForgetsEverySample)
{
    RoundTripEstimate estimate;
    estimate.Sample(microseconds(50'000));
    estimate.Reset();
    EXPECT_EQ(estimate.AllowanceMilliseconds(), 0u);
    estimate.Sample(microseconds(3'000));
    EXPECT_EQ(estimate.Smoothed().count(), 3'000);
}

}  // namespace
