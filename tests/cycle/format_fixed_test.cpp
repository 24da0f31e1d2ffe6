// The display must round exactly as sensors' values have always been shown: half away from
// zero on the stored binary value, which differs from printf's rounding in both directions.
#include "measurement_text.h"
#include "numeric_locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace {

struct FormatCase {
    double value;
    int decimals;
    const char* separator;
    const char* expected;
};

void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.expected;
}

class FormatFixedTest : public testing::TestWithParam<FormatCase> { };

// Arabic script's decimal separator U+066B, two bytes in UTF-8; ps_AF uses it.
const char* const ArabicSeparator = "\u066B";
const char* const ArabicSeparatorLocale = "ps_AF.UTF-8";

TEST_P(FormatFixedTest, FormatsAsShownOnTheDisplay)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(c.expected, FormatFixed(c.value, c.decimals, c.separator));
}

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

const FormatCase FormatCases[] = {
    // Plain values of both patterns.
    FormatCase{21.5, 3, ".", "21.500"}, FormatCase{-2.0, 3, ".", "-2.000"},
    FormatCase{0.0, 3, ".", "0.000"}, FormatCase{65535 * 0.01, 2, ".", "655.35"},
    FormatCase{125 * 0.01, 2, ".", "1.25"},
    // Exact binary halves go away from zero (printf gives 0.062 and 0.12).
    FormatCase{0.0625, 3, ".", "0.063"}, FormatCase{-0.0625, 3, ".", "-0.063"},
    FormatCase{0.125, 2, ".", "0.13"}, FormatCase{2.5, 0, ".", "3"},
    // Decimal "halves" stored just below the half round down: no double rounding.
    FormatCase{1.0005, 3, ".", "1.000"}, FormatCase{0.995, 2, ".", "0.99"},
    // Carries through every digit into a new one.
    FormatCase{9.9996, 3, ".", "10.000"}, FormatCase{999.9996, 3, ".", "1000.000"},
    // A negative value that rounds to zero has no sign; neither has minus zero.
    FormatCase{-0.0004, 3, ".", "0.000"}, FormatCase{-0.0, 3, ".", "0.000"},
    FormatCase{-0.4, 0, ".", "0"}, FormatCase{-5e-324, 3, ".", "0.000"},
    // The largest double below 1e18 still uses the pattern.
    FormatCase{999999999999999872.0, 3, ".", "999999999999999872.000"},
    // From 1e18 on: the E form, 15 significant digits, no trailing zeros.
    FormatCase{1e18, 3, ".", "1E18"}, FormatCase{1.5e18, 3, ".", "1.5E18"},
    FormatCase{18446744073709551616.0, 3, ".", "1.84467440737096E19"},
    FormatCase{-18446744073709551616.0, 3, ".", "-1.84467440737096E19"},
    FormatCase{9999999999999997952.0, 3, ".", "1E19"},
    FormatCase{std::numeric_limits<float>::max(), 3, ".", "3.40282346638529E38"},
    // Special values, never with a sign on NaN.
    FormatCase{Inf, 3, ".", "INF"}, FormatCase{-Inf, 3, ".", "-INF"},
    FormatCase{NaN, 3, ".", "NAN"}, FormatCase{-NaN, 2, ".", "NAN"},
    // Another locale's separator, in both forms.
    FormatCase{21.5, 3, ",", "21,500"}, FormatCase{-0.0625, 2, ",", "-0,06"},
    FormatCase{18446744073709551616.0, 3, ",", "1,84467440737096E19"},
    // A separator of several bytes goes in whole, after carries too.
    FormatCase{21.5, 3, ArabicSeparator, "21\u066B500"},
    FormatCase{9.9996, 3, ArabicSeparator, "10\u066B000"},
    FormatCase{-0.0625, 2, ArabicSeparator, "-0\u066B06"},
    FormatCase{18446744073709551616.0, 3, ArabicSeparator, "1\u066B84467440737096E19"}};

INSTANTIATE_TEST_SUITE_P(Patterns, FormatFixedTest, testing::ValuesIn(FormatCases));

// The window runs under the user's locale, whose separator must not leak into the digits.
// The whole table in one test, as a locale that is not installed is compiled per process.
TEST(FormatFixed, FormatsTheTableTheSameUnderAMultiByteSeparatorLocale)
{
    const ScopedNumericLocale locale(ArabicSeparatorLocale);
    if (!locale.Active())
        GTEST_SKIP() << ArabicSeparatorLocale << " could not be installed or compiled";
    for (const FormatCase& c : FormatCases)
        EXPECT_EQ(c.expected, FormatFixed(c.value, c.decimals, c.separator));
}

TEST(LocaleDecimalSeparator, IsThePointInTheCLocale)
{
    const ScopedNumericLocale locale("C");
    EXPECT_EQ(".", LocaleDecimalSeparator());
}

struct LocaleCase {
    const char* locale;
    const char* separator;
};

void PrintTo(const LocaleCase& c, std::ostream* os)
{
    *os << c.locale;
}

class LocaleDecimalSeparatorTest : public testing::TestWithParam<LocaleCase> { };

// The user's separator, one byte or several, comes whole into the formatted text.
TEST_P(LocaleDecimalSeparatorTest, FollowsTheLocale)
{
    const LocaleCase& c = GetParam();
    const ScopedNumericLocale locale(c.locale);
    if (!locale.Active())
        GTEST_SKIP() << c.locale << " could not be installed or compiled";
    EXPECT_EQ(c.separator, LocaleDecimalSeparator());
    EXPECT_EQ(std::string("21") + c.separator + "500",
              FormatFixed(21.5, 3, LocaleDecimalSeparator()));
}

INSTANTIATE_TEST_SUITE_P(Locales, LocaleDecimalSeparatorTest,
                         testing::Values(LocaleCase{"de_DE.UTF-8", ","},
                                         LocaleCase{ArabicSeparatorLocale, ArabicSeparator}));

}  // namespace
