// One rule for every number an option takes, so no option is left to the C library's guess
// at a base.
#include "decimal_number.h"

#include <algorithm>

namespace {

bool AllDigits(const std::string& text)
{
    return !text.empty() &&
        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string NotDecimal(const std::string& text, const char* example)
{
    return "'" + text + "' is not a plain decimal number (write it like " + example + ")";
}

}  // namespace

std::optional<unsigned> DecimalValue(const std::string& text)
{
    if (!AllDigits(text))
        return std::nullopt;
    const std::size_t first = std::min(text.find_first_not_of('0'), text.size());
    if (text.size() - first > 9)
        return std::nullopt;
    unsigned value = 0;
    for (std::size_t i = first; i < text.size(); ++i)
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
    return value;
}

CLI::Validator DecimalNumber()
{
    return CLI::Validator(
        [](std::string& text) -> std::string {
            if (!AllDigits(text))
                return NotDecimal(text, "37");
            const std::size_t first = text.find_first_not_of('0');
            text = first == std::string::npos ? "0" : text.substr(first);
            return "";
        },
        "");
}

CLI::Validator DecimalSeconds()
{
    return CLI::Validator(
        [](std::string& text) -> std::string {
            const std::size_t point = text.find('.');
            const bool plain = point == std::string::npos
                ? AllDigits(text)
                : AllDigits(text.substr(0, point)) && AllDigits(text.substr(point + 1));
            return plain ? "" : NotDecimal(text, "2 or 1.5");
        },
        "");
}
