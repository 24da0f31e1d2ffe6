// A range takes every value of its kind between its ends, both included: for baud rates the
// list's rates, so 1200-9600 is four of them.
#include "search_space_options.h"

#include "decimal_number.h"
#include "setting_words.h"
#include "sensor_profiles.h"

#include <algorithm>
#include <optional>

namespace {

// Both ends are included: 5 alone is {5, 5}.
struct Range {
    unsigned first;
    unsigned last;
};

// "N" or "N-M" with N <= M, both plain decimal numbers.
std::optional<Range> RangeOf(const std::string& item)
{
    // Without a dash, find gives npos, substr(0, npos) is the whole item, and last repeats first,
    // so "7" and "7-7" read alike.
    const std::size_t dash = item.find('-');
    const auto first = DecimalValue(item.substr(0, dash));
    const auto last = dash == std::string::npos ? first : DecimalValue(item.substr(dash + 1));
    // "20-1" is refused here, not turned around.
    if (!first || !last || *first > *last)
        return std::nullopt;
    return Range{*first, *last};
}

bool IsBaudRate(unsigned baud)
{
    return BaudIndexOf(baud).has_value();
}

}  // namespace

CLI::Validator AddressItem()
{
    return CLI::Validator(
        [](std::string& item) -> std::string {
            const auto range = RangeOf(item);
            // Range checks come after parsing, so "0-5" and "200-250" fail with the same words as
            // text that is not a number.
            if (!range || range->first < 1 || range->last > 247)
                return "'" + item +
                    "' is not an address from 1 to 247 or a range of them such as 1-20";
            return "";
        },
        "");
}

CLI::Validator BaudItem()
{
    return CLI::Validator(
        [](std::string& item) -> std::string {
            const auto range = RangeOf(item);
            // Only the two ends must be rates of the list: "1000-9600" is refused even though
            // rates lie inside it, while "1200-9600" passes and SpaceOf fills in the rates
            // between.
            if (!range || !IsBaudRate(range->first) || !IsBaudRate(range->last))
                return "'" + item +
                    "' is not one of 1200, 2400, 4800, 9600, 19200 and 38400 or a range of "
                    "them such as 1200-9600";
            return "";
        },
        "");
}

// Every item must already have passed its validator, and every parity must be one ParityIndexOf
// knows, since the optionals are dereferenced without a check.
SearchSpace SpaceOf(const std::vector<std::string>& bauds, const std::vector<std::string>& parities,
                    const std::vector<std::string>& addresses)
{
    SearchSpace space;
    // The list keeps the first-seen order and drops repeats, so "1-5,3" gives 1 to 5 once each.
    const auto add = [](std::vector<int>& list, int value) {
        if (std::find(list.begin(), list.end(), value) == list.end())
            list.push_back(value);
    };
    for (const std::string& item : bauds) {
        const Range range = *RangeOf(item);
        // Indexes come in the order of BaudRates, not of the items.
        for (std::size_t i = 0; i < BaudRates.size(); ++i) {
            if (BaudRates[i] >= range.first && BaudRates[i] <= range.last)
                add(space.baudIndexes, static_cast<int>(i));
        }
    }
    for (const std::string& item : parities)
        add(space.parityIndexes, *ParityIndexOf(item));
    for (const std::string& item : addresses) {
        const Range range = *RangeOf(item);
        for (unsigned address = range.first; address <= range.last; ++address)
            add(space.addresses, static_cast<int>(address));
    }
    // An option with no items leaves its list empty.
    return space;
}
