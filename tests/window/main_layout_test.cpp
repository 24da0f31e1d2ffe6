// The layout table both windows are built from, checked without a GUI: what a wrong row
// would break on either window (a control outside its group, two controls on one spot, a
// hole in the tab order, a list without its default) and the rounding at other resolutions.
#include "main_layout.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

bool Inside(const LayoutRow<MainId>& child, int width, int height)
{
    return child.left >= 0 && child.top >= 0 && child.left + child.width <= width &&
           child.top + child.height <= height;
}

bool Overlap(const LayoutRow<MainId>& a, const LayoutRow<MainId>& b)
{
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

TEST(MainLayout, EveryControlLiesInsideItsParent)
{
    std::set<std::string> names;
    for (const LayoutRow<MainId>& control : MainLayout()) {
        SCOPED_TRACE(control.name);
        EXPECT_TRUE(names.insert(control.name).second) << "named twice";
        if (!control.group) {
            EXPECT_TRUE(Inside(control, MainClientWidth, MainClientHeight));
            continue;
        }
        const LayoutRow<MainId>* parent = &MainControl(*control.group);
        EXPECT_EQ(parent->kind, ControlKind::GroupBox);
        EXPECT_TRUE(Inside(control, parent->width, parent->height));
    }
}

TEST(MainLayout, NoTwoControlsShareASpotButTheMeasurementOnItsFrame)
{
    const auto layout = MainLayout();
    for (std::size_t i = 0; i < layout.size(); ++i)
        for (std::size_t j = i + 1; j < layout.size(); ++j) {
            const LayoutRow<MainId>& a = layout[i];
            const LayoutRow<MainId>& b = layout[j];
            if (a.group != b.group || !Overlap(a, b))
                continue;
            // The text is drawn in front of its frame, so it must come after it.
            EXPECT_TRUE(std::string(a.name) == "measurementFrame" &&
                        std::string(b.name) == "measurementText")
                << a.name << " overlaps " << b.name;
        }
}

TEST(MainLayout, TheKeyboardStartsInThePortListAndVisitsEveryInputOnce)
{
    const auto chain = MainTabChain();
    ASSERT_FALSE(chain.empty());
    EXPECT_STREQ(chain.front()->name, "portList");
    // The classic controls first, as laid out; the rows beneath them, Record... and the
    // direction, last.
    EXPECT_STREQ(chain[chain.size() - 3]->name, "setButton");
    EXPECT_STREQ(chain[chain.size() - 2]->name, "recordButton");
    EXPECT_STREQ(chain.back()->name, "directionList");
    for (std::size_t i = 0; i < chain.size(); ++i)
        EXPECT_EQ(chain[i]->tabPosition, static_cast<int>(i)) << chain[i]->name;
    for (const LayoutRow<MainId>& control : MainLayout()) {
        const bool takesInput = control.kind == ControlKind::PortList ||
                                control.kind == ControlKind::ChoiceList ||
                                control.kind == ControlKind::AddressField;
        if (takesInput) {
            EXPECT_GE(control.tabPosition, 0) << control.name;
        }
    }
}

TEST(MainLayout, ChoiceListsHoldTheirItemsWithTheDefaultSelected)
{
    struct Case {
        MainId id;
        std::vector<std::string> items;
        const char* selected;
    };
    const std::vector<std::string> bauds{"1200", "2400", "4800", "9600", "19200", "38400"};
    const std::vector<std::string> parities{"None", "Even", "Odd"};
    const Case cases[]{
        {MainId::BaudList, bauds, "9600"},
        {MainId::NewBaudList, bauds, "9600"},
        {MainId::ParityList, parities, "Even"},
        {MainId::NewParityList, parities, "Even"},
        // The adapter's own direction unless the technician chooses otherwise.
        {MainId::DirectionList, {"Automatic", "RTS"}, "Automatic"},
    };
    for (const Case& c : cases) {
        const LayoutRow<MainId>* control = &MainControl(c.id);
        SCOPED_TRACE(control->name);
        const std::vector<std::string> items = ListItems(control->items);
        EXPECT_EQ(items, c.items);
        ASSERT_GE(control->selected, 0);
        ASSERT_LT(control->selected, static_cast<int>(items.size()));
        EXPECT_EQ(items[control->selected], c.selected);
    }
}

TEST(MainLayout, ScalesInProportionToTheResolution)
{
    const LayoutRow<MainId>& set = MainControl(MainId::SetButton);  // 208, 80, 89 x 25
    struct Case {
        int dpi;
        LayoutRect expected;
    };
    const Case cases[]{
        {96, {208, 80, 89, 25}},
        {120, {260, 100, 111, 31}},  // 111.25 and 31.25 round down
        {144, {312, 120, 134, 38}},  // 133.5 and 37.5 round up, as Qt's qRound does
        {192, {416, 160, 178, 50}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaledRect(set, c.dpi), c.expected) << c.dpi << " dpi";
}

}  // namespace
