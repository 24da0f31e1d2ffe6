// The direction list's rows and the words beside it: the list's second row is RTS, and the
// words speak only of an open made with RTS chosen, never of one made before it was.
#include "direction_choice.h"
#include "main_layout.h"

#include <gtest/gtest.h>

TEST(DirectionChoice, TheListsRowsAreTheChoicesInOrder)
{
    const std::vector<std::string> rows = ListItems(ListContent::Directions);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(DirectionAt(0), LineDirection::Adapter);
    EXPECT_EQ(DirectionAt(1), LineDirection::Rts);
    EXPECT_EQ(DirectionAt(-1), LineDirection::Adapter) << "no row selected";
}

TEST(DirectionChoice, TheWordsSpeakOnlyOfAnOpenMadeWithRtsChosen)
{
    struct Case {
        LineDirection chosen;
        DirectionWay inUse;
        const char* words;
    } const cases[] = {
        {LineDirection::Rts, DirectionWay::DriverRts, "by the driver"},
        {LineDirection::Rts, DirectionWay::TimedRts, "timed by this tool"},
        {LineDirection::Rts, DirectionWay::RtsMissing, "No RTS on this port!"},
        {LineDirection::Rts, DirectionWay::Adapter, ""},  // opened before RTS was chosen
        {LineDirection::Adapter, DirectionWay::Adapter, ""},
        // Back to the adapter: what the last open with RTS found no longer applies.
        {LineDirection::Adapter, DirectionWay::RtsMissing, ""},
        {LineDirection::Adapter, DirectionWay::DriverRts, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DirectionStatus(c.chosen, c.inUse), c.words)
            << DirectionName(c.chosen) << " " << static_cast<int>(c.inUse);
}
