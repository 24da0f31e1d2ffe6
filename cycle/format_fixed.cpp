// Measurement values are rounded half away from zero on the exact binary value, which the C
// library's own rounding (half to even, and decimal-rounded first) does not give, so the
// digits are taken exactly and rounded here. The digits come from std::to_chars, which
// ignores the C locale: printf would put the locale's separator, of one byte or several,
// among them.
#include "measurement_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Enough fraction digits to print any double exactly: the smallest subnormal, 2^-1074,
// has 1074 of them.
constexpr int ExactFractionDigits = 1074;

// Digits of at most 15 significant figures in the E form.
constexpr std::size_t SignificantDigits = 15;

// A double has at most 309 integer digits.
constexpr std::size_t MaxIntegerDigits = 309;

// The magnitude's digits with `precision` fraction digits after a '.'.
std::string FixedDigits(double magnitude, int precision)
{
    std::string text(MaxIntegerDigits + 1 + static_cast<std::size_t>(precision), '\0');
    const auto result = std::to_chars(text.data(), text.data() + text.size(), magnitude,
                                      std::chars_format::fixed, precision);
    text.resize(static_cast<std::size_t>(result.ptr - text.data()));
    return text;
}

// Adds one in the last place; true when the carry runs out at the front (99 -> 00), so the
// caller must put a leading 1.
bool CarryOut(std::string& digits)
{
    for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
        if (*digit != '9') {
            ++*digit;
            return false;
        }
        *digit = '0';
    }
    return true;
}

// Dropping everything after `kept` digits rounds half away from zero exactly when the first
// dropped digit of the exact expansion is 5 or more.
void RoundAt(std::string& digits, std::size_t kept)
{
    const bool up = kept < digits.size() && digits[kept] >= '5';
    digits.resize(kept);
    if (up && CarryOut(digits))
        digits.insert(digits.begin(), '1');
}

std::string Fixed(double magnitude, bool negative, int decimals, std::string_view separator)
{
    const std::string exact = FixedDigits(magnitude, ExactFractionDigits);
    const std::size_t point = exact.find('.');
    std::string digits = exact.substr(0, point) + exact.substr(point + 1);
    RoundAt(digits, point + static_cast<std::size_t>(decimals));

    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    const std::size_t integerDigits = digits.size() - static_cast<std::size_t>(decimals);
    std::string text = negative && !zero ? "-" : "";
    text += digits.substr(0, integerDigits);
    if (decimals > 0) {
        text += separator;
        text += digits.substr(integerDigits);
    }
    return text;
}

// Only reached at 1e18 and above, where every double is a whole number, so its digits
// without a fraction are already exact.
std::string Exponential(double magnitude, bool negative, std::string_view separator)
{
    std::string digits = FixedDigits(magnitude, 0);
    int exponent = static_cast<int>(digits.size()) - 1;
    RoundAt(digits, SignificantDigits);
    if (digits.size() > SignificantDigits) {
        ++exponent;
        digits.resize(SignificantDigits);
    }
    digits.erase(digits.find_last_not_of('0') + 1);

    std::string text = negative ? "-" : "";
    text += digits[0];
    if (digits.size() > 1) {
        text += separator;
        text += digits.substr(1);
    }
    return text + "E" + std::to_string(exponent);
}

}  // namespace

std::string FormatFixed(double value, int decimals, std::string_view decimalSeparator)
{
    if (std::isnan(value))
        return "NAN";
    const bool negative = std::signbit(value);
    if (std::isinf(value))
        return negative ? "-INF" : "INF";
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e18)
        return Exponential(magnitude, negative, decimalSeparator);
    return Fixed(magnitude, negative, std::clamp(decimals, 0, ExactFractionDigits - 1),
                 decimalSeparator);
}
