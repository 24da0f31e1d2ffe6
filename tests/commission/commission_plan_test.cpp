// The plan is refused before anything is sent when its addresses leave 1 to 247, repeat, or
// meet the record's; a record continued goes on after its highest address.
#include "commission_plan.h"

#include <gtest/gtest.h>

namespace {

// One parameterised case: the plan and the addresses already in the record go in, and problem is
// the exact message PlanProblem must give, empty meaning the plan is accepted.
struct PlanCase {
    const char* name;
    CommissionPlan plan;
    std::set<int> recorded;
    std::string problem;
    std::vector<int> firstAddresses;  // the start of PlannedAddresses when there is no problem
};

// gtest calls this to print a parameter in its messages; printing only the case's name keeps a
// failure readable instead of showing the plan as raw bytes.
void PrintTo(const PlanCase& c, std::ostream* os)
{
    *os << c.name;
}

class PlanTest : public testing::TestWithParam<PlanCase> { };

TEST_P(PlanTest, IsCheckedBeforeAnythingIsSent)
{
    const PlanCase& c = GetParam();
    // A continued record moves the start. With 1, 2 and 5 recorded, the plan from 1 begins at 6.
    // With 246 recorded, three sensors from 247 would end at 249, so that plan is refused.
    EXPECT_EQ(c.problem, PlanProblem(c.plan, c.recorded));
    // PlannedAddresses is consulted only for an accepted plan; a refused case leaves
    // firstAddresses empty.
    if (c.problem.empty()) {
        const std::vector<int> planned = PlannedAddresses(c.plan, c.recorded);
        // The size is checked first so the prefix taken below cannot run past planned's end. Only
        // the first addresses are compared, since a plan without a count runs on until 247.
        ASSERT_GE(planned.size(), c.firstAddresses.size());
        EXPECT_EQ(c.firstAddresses,
                  std::vector<int>(planned.begin(), planned.begin() + c.firstAddresses.size()));
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Plans, PlanTest,
    testing::Values(
        PlanCase{"first and step", {.firstAddress = 1, .step = 1, .count = 24}, {}, "", {1, 2, 3}},
        PlanCase{"step of ten", {.firstAddress = 10, .step = 10, .count = 24}, {}, "", {10, 20, 30}},
        PlanCase{"exactly to 247", {.firstAddress = 245, .count = 3}, {}, "", {245, 246, 247}},
        PlanCase{"past 247",
                 {.firstAddress = 240, .step = 2, .count = 5}, {},
                 "5 sensors from address 240 in steps of 2 run past address 247 (to 248).", {}},
        PlanCase{"no count runs until 247", {.firstAddress = 246}, {}, "", {246, 247}},
        PlanCase{"record continued after its highest",
                 {.firstAddress = 1, .count = 3}, {1, 2, 5}, "", {6, 7, 8}},
        PlanCase{"record continued in the plan's steps",
                 {.firstAddress = 10, .step = 10, .count = 2}, {25}, "", {30, 40}},
        PlanCase{"record below the first address",
                 {.firstAddress = 20, .count = 2}, {3}, "", {20, 21}},
        PlanCase{"record continued past 247",
                 {.firstAddress = 1, .count = 3}, {246}, 
                 "3 sensors from address 247 in steps of 1 run past address 247 (to 249).", {}},
        PlanCase{"record full", {.firstAddress = 1}, {247},
                 "The record already holds address 247: no address of the plan is left after it.",
                 {}},
        PlanCase{"list", {.addresses = {5, 17, 30}}, {}, "", {5, 17, 30}},
        PlanCase{"list repeats", {.addresses = {5, 17, 5}}, {}, "Address 5 is planned twice.", {}},
        PlanCase{"list past 247", {.addresses = {5, 248}}, {}, "Address 248 lies outside 1 to 247.",
                 {}},
        PlanCase{"list meets the record", {.addresses = {5, 17}}, {17},
                 "Address 17 is already in the record.", {}},
        PlanCase{"list shorter than the count", {.addresses = {5, 17}, .count = 3}, {},
                 "The plan lists 2 addresses for 3 sensors.", {}},
        PlanCase{"no sensor", {.count = 0}, {}, "The plan must commission at least one sensor.",
                 {}},
        PlanCase{"baud rate off the list", {.newBaudIndex = 6}, {},
                 "The plan needs a baud rate and a parity of the lists.", {}}),
    [](const testing::TestParamInfo<PlanCase>& info) {
        // gtest test names may hold only letters, digits and underscores, so every other character
        // of the case's name becomes an underscore: "past 247" gives past_247.
        std::string name;
        for (const char c : std::string(info.param.name))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });
// clang-format on

}  // namespace
