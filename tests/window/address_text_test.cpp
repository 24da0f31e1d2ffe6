// The address fields of the Win32 window: what the cycle reads while the technician types,
// and what the field shows once it loses the focus.
#include "address_text.h"

#include <gtest/gtest.h>

namespace {

TEST(AddressText, ReadsAsTypedAndSettlesIntoRangeOnLeaving)
{
    struct Case {
        const char* text;
        int read;
        std::optional<int> settled;
    };
    const Case cases[]{
        {"17", 17, 17},
        {"1", 1, 1},
        {"247", 247, 247},
        {"300", 300, 247},  // polls slave 44, the low byte, until the field is left
        {"0", 0, 1},
        {"007", 7, 7},
        {"", 1, std::nullopt},
        {"abc", 1, std::nullopt},
        {"12a", 1, std::nullopt},
        {"99999999999999999999", 1, std::nullopt},  // beyond any integer: not a number
        {"9999999999", 65535, 247},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AddressRead(c.text), c.read);
        EXPECT_EQ(AddressSettled(c.text), c.settled);
    }
}

}  // namespace
