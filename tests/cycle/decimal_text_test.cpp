// The one reading of typed numbers: what it takes as a number, what it refuses, and where a
// number too long for any field is told apart from text that is no number at all.
#include "decimal_text.h"

#include <gtest/gtest.h>

namespace {

using Kind = DecimalText::Kind;

TEST(DecimalText, ReadsDigitsInBaseTenAndNothingElse)
{
    struct Case {
        const char* text;
        bool negativeAllowed;
        Kind kind;
        long long value;
    };
    const Case cases[]{
        {"12", false, Kind::Number, 12},
        {"012", false, Kind::Number, 12},  // never octal
        {"0", false, Kind::Number, 0},
        {"9223372036854775807", false, Kind::Number, 9223372036854775807},
        {"99999999999999999999", false, Kind::TooLarge, 0},
        {"", false, Kind::NotANumber, 0},
        {"-5", false, Kind::NotANumber, 0},
        {"-5", true, Kind::Number, -5},
        {"-", true, Kind::NotANumber, 0},
        {"--5", true, Kind::NotANumber, 0},
        {"-99999999999999999999", true, Kind::TooLarge, 0},
        {"+5", true, Kind::NotANumber, 0},
        {" 5", false, Kind::NotANumber, 0},
        {"5 ", false, Kind::NotANumber, 0},
        {"12a", false, Kind::NotANumber, 0},
        {"0x25", false, Kind::NotANumber, 0},
        {"1e3", false, Kind::NotANumber, 0},
        {"1.5", false, Kind::NotANumber, 0},
        {"\xd9\xa3", false, Kind::NotANumber, 0},  // an Arabic-Indic three
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.negativeAllowed ? " (negative allowed)" : ""));
        const DecimalText read = ReadDecimal(c.text, c.negativeAllowed);
        EXPECT_EQ(read.kind, c.kind);
        if (c.kind == Kind::Number) {
            EXPECT_EQ(read.value, c.value);
        }
    }
}

}  // namespace
