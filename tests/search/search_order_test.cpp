// The order and extent of a search without a line: the whole space the window's dialog
// sweeps, the narrowed spaces find takes, and what the technician is told was tried.
#include "search_order.h"
#include "sensor_search.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Baud indexes, not rates: the whole space holds six rates, which is the 6 in the 6 * 3 * 247
// sizes below.
constexpr int Baud1200 = 0, Baud9600 = 3, Baud19200 = 4, Baud38400 = 5;
// Parity indexes; the order tries Even before None and Odd, so index order is not the search
// order, as the first cases show.
constexpr int None = 0, Even = 1, Odd = 2;

// The order is checked in full only for size, membership and uniqueness; only its first guesses
// are pinned down, since the rest of a sweep of thousands would only restate the order's rules.
struct OrderCase {
    const char* name;
    SensorSettings current;
    SearchSpace space;
    std::size_t size;
    std::vector<SensorSettings> first;  // the guesses the order begins with
};

// Lets test names and failure messages show the case's name instead of its settings and vectors.
void PrintTo(const OrderCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each OrderCase is run once through the one test below.
class SearchOrderTest : public testing::TestWithParam<OrderCase> { };

// Each guess once, none outside the space, and the likeliest first.
TEST_P(SearchOrderTest, CoversTheSpaceOnceLikeliestFirst)
{
    const OrderCase& c = GetParam();
    const std::vector<SensorSettings> order = SearchOrder(c.current, c.space);

    EXPECT_EQ(c.size, order.size());
    // A set of the three fields: insert's second is false for a guess seen before, so any repeat
    // fails, and with the size check each guess in the space appears once.
    std::set<std::tuple<int, int, int>> seen;
    for (const SensorSettings& guess : order) {
        EXPECT_TRUE(c.space.Contains(guess))
            << guess.baudIndex << ' ' << guess.parityIndex << ' ' << guess.address;
        EXPECT_TRUE(seen.insert({guess.baudIndex, guess.parityIndex, guess.address}).second);
    }
    // Stops before the range below reads past the end of an order shorter than the expected start.
    ASSERT_LE(c.first.size(), order.size());
    EXPECT_EQ(c.first, std::vector<SensorSettings>(order.begin(), order.begin() + c.first.size()));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Spaces, SearchOrderTest,
    testing::Values(
        OrderCase{"whole space from the start values", {247, Baud9600, Even}, {}, 6 * 3 * 247,
                  {{247, Baud9600, Even}, {1, Baud9600, Even}, {247, Baud9600, None}}},
        OrderCase{"whole space from invalid current settings", {0, Baud9600, Even}, {},
                  6 * 3 * 247, {{247, Baud9600, Even}, {1, Baud9600, Even}}},
        OrderCase{"one baud rate and parity: 247 and 1 first, then the rest in turn",
                  {247, Baud9600, Even},
                  {.baudIndexes = {Baud9600}, .parityIndexes = {Even}, .addresses = {}},
                  247, {{247, Baud9600, Even}, {1, Baud9600, Even}, {2, Baud9600, Even}}},
        OrderCase{"a range of addresses leaves 247 and 1 out",
                  {247, Baud9600, Even},
                  {.baudIndexes = {Baud9600}, .parityIndexes = {Even},
                   .addresses = {20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10}},
                  11, {{10, Baud9600, Even}, {11, Baud9600, Even}}},
        OrderCase{"baud rates in the search's order, not as given",
                  {247, Baud9600, Even}, {.baudIndexes = {Baud1200, Baud38400}}, 2 * 3 * 247,
                  {{247, Baud38400, Even}, {1, Baud38400, Even}, {247, Baud38400, None},
                   {1, Baud38400, None}, {247, Baud38400, Odd}, {1, Baud38400, Odd},
                   {247, Baud1200, Even}}},
        OrderCase{"current settings inside go first",
                  {17, Baud19200, Odd}, {.parityIndexes = {Odd}, .addresses = {5, 17}}, 6 * 2,
                  {{17, Baud19200, Odd}, {5, Baud9600, Odd}, {17, Baud9600, Odd},
                   {5, Baud19200, Odd}, {5, Baud38400, Odd}}}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "current settings inside go
        // first" becomes "current_settings_inside_go_first".
        std::string name;
        for (const char ch : std::string(info.param.name))
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });
// clang-format on

struct TriedCase {
    SearchSpace space;
    // Only this middle part changes with the space; the rest of the text is fixed in the test.
    std::string tried;  // the words between "Tried " and ", reading"
};

class NothingFoundTextTest : public testing::TestWithParam<TriedCase> { };

TEST_P(NothingFoundTextTest, SaysWhatWasTried)
{
    // The 100 here is the answer time that reappears in the text as "each allowed 100 ms"; the
    // port is never opened, so the open error passed below is empty.
    SearchSettings settings{"/dev/ttyUSB0", {247, Baud9600, Even}, 100, false, GetParam().space};
    // The third case shows addresses sorted and joined into runs, "1 to 3, 30 and 32 to 33", and
    // bauds and parities named in the search's order rather than as given.
    EXPECT_EQ("No sensor answered. Tried " + GetParam().tried +
                  ", reading input registers 100 and then 0, each allowed 100 ms to answer. "
                  "Check the wiring and the sensor's power supply, try the A and B wires "
                  "swapped, or allow a longer answer time.",
              SearchEndText(SearchEnd::NothingFound, settings, ""));
}

// Left without a name generator, so the cases are named by their position.
INSTANTIATE_TEST_SUITE_P(
    Spaces, NothingFoundTextTest,
    testing::Values(
        TriedCase{{},
                  "addresses 1 to 247 at 9600, 19200, 38400, 4800, 2400 and 1200 baud with "
                  "Even, None and Odd parity"},
        TriedCase{{.addresses = {5}},
                  "address 5 at 9600, 19200, 38400, 4800, 2400 and 1200 baud with Even, None "
                  "and Odd parity"},
        TriedCase{{.baudIndexes = {Baud1200, Baud9600},
                   .parityIndexes = {Odd, None},
                   .addresses = {33, 1, 2, 3, 30, 32}},
                  "addresses 1 to 3, 30 and 32 to 33 at 9600 and 1200 baud with None and Odd "
                  "parity"}));

}  // namespace
