// Whole numbers as a technician types them, read in base ten whatever their leading zeros
// (012 is twelve, never octal; 0x25 is no number): the one reading behind the command line's
// options and the windows' number fields, each of which then applies its own range.
#pragma once

#include <string_view>

struct DecimalText {
    enum class Kind { Number, TooLarge, NotANumber };
    Kind kind = Kind::NotANumber;
    long long value = 0;  // of a Number
};

// Decimal digits only, with a leading '-' where negative is allowed: no blanks, no '+', no
// exponent or fraction. Digits beyond what a long long holds read as TooLarge.
DecimalText ReadDecimal(std::string_view text, bool negativeAllowed = false);
