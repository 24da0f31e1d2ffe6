// One rule for every number an option takes, so no option is left to the C library's guess
// at a base.
#include "decimal_number.h"

#include "decimal_text.h"

namespace {

// Any count of digits: how large the number may be is each option's own check.
bool AllDigits(const std::string& text)
{
    return ReadDecimal(text).kind != DecimalText::Kind::NotANumber;
}

std::string NotDecimal(const std::string& text, const char* example)
{
    return "'" + text + "' is not a plain decimal number (write it like " + example + ")";
}

}  // namespace

std::optional<unsigned> DecimalValue(const std::string& text)
{
    const DecimalText read = ReadDecimal(text);
    if (read.kind != DecimalText::Kind::Number || read.value > 999'999'999)
        return std::nullopt;
    return static_cast<unsigned>(read.value);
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
