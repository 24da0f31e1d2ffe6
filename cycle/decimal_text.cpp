// from_chars reads the number; the characters are checked first, as it would take a prefix
// of "12a" and does not know the rule against a sign.
#include "decimal_text.h"

#include <algorithm>
#include <charconv>

DecimalText ReadDecimal(std::string_view text, bool negativeAllowed)
{
    const std::string_view digits =
        negativeAllowed && text.starts_with('-') ? text.substr(1) : text;
    if (digits.empty() || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; }))
        return {};
    long long value = 0;
    const auto read = std::from_chars(text.data(), text.data() + text.size(), value);
    if (read.ec == std::errc::result_out_of_range)
        return {DecimalText::Kind::TooLarge, 0};
    return {DecimalText::Kind::Number, value};
}
