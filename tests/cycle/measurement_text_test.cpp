// The measurement line is read by eye and compared with older readings, so its spacing and
// the order of the register halves are part of what it shows.
#include "measurement_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <initializer_list>
#include <limits>

namespace {

// Profile 1 slots as the sensor delivers them: each single's low-order half first.
MeasurementSlots Singles(std::initializer_list<float> values)
{
    // Zero-initialized, so any slot not filled by a value reads 0.
    MeasurementSlots slots{};
    std::size_t i = 0;
    for (float value : values) {
        // The float's IEEE-754 bits. For example, 1.0f is 0x3F800000, so it fills two slots with
        // 0x0000 and then 0x3F80.
        const auto bits = std::bit_cast<uint32_t>(value);
        slots[i++] = static_cast<uint16_t>(bits & 0xFFFF);
        // Each value takes two consecutive slots, so three singles fill six slots.
        slots[i++] = static_cast<uint16_t>(bits >> 16);
    }
    return slots;
}

struct TextCase {
    const char* name;
    uint8_t profile;
    MeasurementSlots slots;
    // The number of requests the sensor answered. For profile 1 it limits how many singles are
    // shown (1 shows only "21.500  "). The profile 2 cases pass 1 and still show three values.
    int answered;
    const char* separator;
    const char* expected;
};

// Lets gtest print the case's name instead of the bytes of the struct.
void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.name;
}

class MeasurementTextTest : public testing::TestWithParam<TextCase> { };

TEST_P(MeasurementTextTest, BuildsTheDisplayLine)
{
    const TextCase& c = GetParam();
    // The separator is passed in, so these results do not depend on the process's locale.
    EXPECT_EQ(c.expected, MeasurementText(c.profile, c.slots, c.answered, c.separator));
}

// Extremes that take the special forms: the largest float in the E form with 15 significant
// digits, NaN without a sign, and minus infinity as "-INF".
const float FloatMax = std::numeric_limits<float>::max();
const float FloatNaN = std::numeric_limits<float>::quiet_NaN();
const float FloatInf = std::numeric_limits<float>::infinity();

// Profile 1 puts four spaces between values and two after the last. Profile 2 reads whole
// registers as hundredths (125 gives 1.25 and 65535 gives 655.35), separates them with two spaces,
// leaves no trailing space and never shows the fourth register.
INSTANTIATE_TEST_SUITE_P(
    Profiles, MeasurementTextTest,
    testing::Values(TextCase{"three singles: four spaces between, two after", 1,
                             Singles({21.5f, 1.0f, -2.0f}), 3, ".", "21.500    1.000    -2.000  "},
                    TextCase{"only the first request answered", 1, Singles({21.5f, 1.0f, -2.0f}), 1,
                             ".", "21.500  "},
                    TextCase{"two requests answered", 1, Singles({21.5f, 1.0f, -2.0f}), 2, ".",
                             "21.500    1.000  "},
                    // Both halves are non-zero, so swapped halves would show a different number.
                    TextCase{"low-order half in the lower register", 1,
                             Singles({123.456f, 0.0625f, 0.0f}), 3, ".",
                             "123.456    0.063    0.000  "},
                    TextCase{"float extremes", 1, Singles({FloatMax, FloatNaN, -FloatInf}), 3, ".",
                             "3.40282346638529E38    NAN    -INF  "},
                    TextCase{"locale separator", 1, Singles({21.5f, 1.0f, -2.0f}), 3, ",",
                             "21,500    1,000    -2,000  "},
                    TextCase{"hundredths, register 3 not shown", 2,
                             MeasurementSlots{125, 0, 65535, 999}, 1, ".", "1.25  0.00  655.35"},
                    TextCase{"hundredths with the locale separator", 2,
                             MeasurementSlots{1, 10, 100, 0}, 1, ",", "0,01  0,10  1,00"},
                    TextCase{"separator of two bytes", 1, Singles({21.5f, 1.0f, -2.0f}), 3,
                             "\u066B", "21\u066B500    1\u066B000    -2\u066B000  "}));

}  // namespace
