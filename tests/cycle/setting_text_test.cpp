// The command line and the window's start-up options read settings through these; a word the
// one takes and the other refuses would make the two disagree about the same typed text.
#include "setting_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

TEST(SettingText, ParityWordsAndLettersInAnyCase)
{
    const struct {
        std::string typed;
        std::optional<int> index;
    } cases[] = {
        {"none", 0},
        {"N", 0},
        {"Even", 1},
        {"e", 1},
        {"ODD", 2},
        {"o", 2},
        {"", std::nullopt},
        {"ev", std::nullopt},
        {"mark", std::nullopt},
        {"even ", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParityIndexOf(c.typed), c.index) << '"' << c.typed << '"';
}

TEST(SettingText, BaudRatesOnlyFromTheList)
{
    EXPECT_EQ(BaudIndexOf(1200), 0);
    EXPECT_EQ(BaudIndexOf(9600), 3);
    EXPECT_EQ(BaudIndexOf(38400), 5);
    for (const unsigned refused : {0U, 300U, 9601U, 57600U, 115200U})
        EXPECT_EQ(BaudIndexOf(refused), std::nullopt) << refused;
}
