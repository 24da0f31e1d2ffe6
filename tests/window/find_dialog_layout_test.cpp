// The Find dialog's table, checked without a GUI: what a wrong row would break on either
// dialog (a control outside the dialog, two on one spot, a hole in the tab order or an input
// the keyboard cannot reach).
#include "find_dialog_layout.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(FindDialogLayout, EveryControlLiesInsideTheDialogAndNoTwoOverlap)
{
    std::set<std::string> names;
    const auto layout = FindLayout();
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const LayoutRow<FindId>& a = layout[i];
        SCOPED_TRACE(a.name);
        EXPECT_TRUE(names.insert(a.name).second) << "named twice";
        EXPECT_TRUE(a.left >= 0 && a.top >= 0 && a.left + a.width <= FindClientWidth &&
                    a.top + a.height <= FindClientHeight);
        for (std::size_t j = i + 1; j < layout.size(); ++j) {
            const LayoutRow<FindId>& b = layout[j];
            EXPECT_FALSE(a.left < b.left + b.width && b.left < a.left + a.width &&
                         a.top < b.top + b.height && b.top < a.top + a.height)
                << "overlaps " << b.name;
        }
    }
}

TEST(FindDialogLayout, TheKeyboardVisitsEveryInputOnceFromTheAnswerTimeToClose)
{
    const auto chain = FindTabChain();
    ASSERT_FALSE(chain.empty());
    EXPECT_STREQ(chain.front()->name, "findAnswerTimeField");
    EXPECT_STREQ(chain.back()->name, "findCloseButton");
    for (std::size_t i = 0; i < chain.size(); ++i)
        EXPECT_EQ(chain[i]->tabPosition, static_cast<int>(i)) << chain[i]->name;
    for (const LayoutRow<FindId>& control : FindLayout()) {
        const bool passive = control.kind == ControlKind::Label ||
                             control.kind == ControlKind::ProgressBar ||
                             control.kind == ControlKind::StatusText;
        EXPECT_EQ(control.tabPosition >= 0, !passive) << control.name;
    }
}

TEST(FindDialogLayout, ScalesAsTheMainWindowRounds)
{
    const LayoutRow<FindId>& use = FindDialogControl(FindId::UseButton);
    EXPECT_EQ(ScaledRect(use, 96), (LayoutRect{206, 233, 89, 25}));
    EXPECT_EQ(ScaledRect(use, 144), (LayoutRect{309, 350, 134, 38}));
    EXPECT_EQ(ScaledRect(use, 192), (LayoutRect{412, 466, 178, 50}));
}

}  // namespace
