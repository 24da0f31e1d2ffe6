// The Win32 window's port list as a table: what it shows, what a shown or typed text opens,
// and what stands in the field at start.
#include "port_choices.h"

#include <gtest/gtest.h>

TEST(PortChoices, ShowTheAdapterBesideThePortAndOpenThePortAlone)
{
    const std::vector<PortChoice> choices =
        PortChoices({{"COM1", ""}, {"COM5", "Serielles USB-Gerät (COM5)"}});
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0].shown, "COM1");
    EXPECT_EQ(choices[1].shown, "COM5  Serielles USB-Gerät (COM5)");
    const struct {
        const char* text;
        const char* opened;
    } cases[] = {
        {"COM5  Serielles USB-Gerät (COM5)", "COM5"},  // chosen from the list
        {"COM1", "COM1"},
        {"COM7", "COM7"},                              // typed, not present
        {"\\\\.\\COM5", "\\\\.\\COM5"},                // typed in full
        {"COM5  Serielles", "COM5  Serielles"},        // half a shown text is typing
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChosenPort(c.text, choices), c.opened) << c.text;
}

TEST(PortChoices, TheFieldStartsWithTheFirstPortPresentOrTheFallback)
{
    EXPECT_EQ(FirstPortText(PortChoices({{"COM3", "USB Serial Port (COM3)"}, {"COM4", ""}}), "COM1"),
              "COM3  USB Serial Port (COM3)");
    EXPECT_EQ(FirstPortText({}, "COM1"), "COM1");
}
