// The Commission dialog's table, checked without a GUI: what a wrong row would break on
// either dialog (a control outside the dialog, two on one spot, a hole in the tab order, an
// input the keyboard cannot reach, a list without its default, columns wider than the table).
#include "commission_dialog_layout.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(CommissionDialogLayout, EveryControlLiesInsideTheDialogAndNoTwoOverlap)
{
    std::set<std::string> names;
    const auto layout = CommissionLayout();
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const LayoutRow<CommissionId>& a = layout[i];
        SCOPED_TRACE(a.name);
        EXPECT_TRUE(names.insert(a.name).second) << "named twice";
        EXPECT_TRUE(a.left >= 0 && a.top >= 0 && a.left + a.width <= CommissionClientWidth &&
                    a.top + a.height <= CommissionClientHeight);
        for (std::size_t j = i + 1; j < layout.size(); ++j) {
            const LayoutRow<CommissionId>& b = layout[j];
            EXPECT_FALSE(a.left < b.left + b.width && b.left < a.left + a.width &&
                         a.top < b.top + b.height && b.top < a.top + a.height)
                << "overlaps " << b.name;
        }
    }
}

TEST(CommissionDialogLayout, TheKeyboardVisitsEveryInputOnceFromTheArrivalAddressToClose)
{
    const auto chain = CommissionTabChain();
    ASSERT_FALSE(chain.empty());
    EXPECT_STREQ(chain.front()->name, "commissionArrivalAddressField");
    EXPECT_STREQ(chain.back()->name, "commissionCloseButton");
    for (std::size_t i = 0; i < chain.size(); ++i)
        EXPECT_EQ(chain[i]->tabPosition, static_cast<int>(i)) << chain[i]->name;
    for (const LayoutRow<CommissionId>& control : CommissionLayout()) {
        const bool passive = control.kind == ControlKind::Label ||
                             control.kind == ControlKind::LabelCaption ||
                             control.kind == ControlKind::StepText;
        EXPECT_EQ(control.tabPosition >= 0, !passive) << control.name;
    }
}

TEST(CommissionDialogLayout, ListsStartAtStockSettingsAndTheColumnsFitTheTable)
{
    struct Case {
        CommissionId id;
        const char* selected;
    };
    const Case cases[]{
        {CommissionId::ArrivalBaudList, "9600"},
        {CommissionId::ArrivalParityList, "Even"},
        {CommissionId::NewBaudList, "9600"},
        {CommissionId::NewParityList, "Even"},
    };
    for (const Case& c : cases) {
        const LayoutRow<CommissionId>* list = &CommissionDialogControl(c.id);
        const std::vector<std::string> items = ListItems(list->items);
        ASSERT_GE(list->selected, 0) << list->name;
        ASSERT_LT(list->selected, static_cast<int>(items.size())) << list->name;
        EXPECT_EQ(items[list->selected], c.selected) << list->name;
    }

    int width = 0;
    for (const CommissionColumn& column : CommissionColumns())
        width += column.width;
    const LayoutRow<CommissionId>& table = CommissionDialogControl(CommissionId::DoneTable);
    // Room for the frame and a vertical scroll bar beside the columns.
    EXPECT_LE(width + 20, table.width);
    EXPECT_EQ(CommissionColumns().size(), 7u);
}

// Both shells freeze these once the run begins: every input of the plan and the record's
// Browse button, and neither the label of the sensor under way nor the table nor the run's
// buttons.
TEST(CommissionDialogLayout, ThePlanIsEveryControlTheKeyboardVisitsAboveTheLabelField)
{
    const LayoutRow<CommissionId>& label = CommissionDialogControl(CommissionId::LabelField);
    int inPlan = 0;
    for (const LayoutRow<CommissionId>& c : CommissionLayout()) {
        EXPECT_EQ(c.tabPosition >= 0 && c.top < label.top, CommissionPlanControl(c)) << c.name;
        inPlan += CommissionPlanControl(c) ? 1 : 0;
    }
    EXPECT_EQ(inPlan, 12);
    EXPECT_FALSE(CommissionPlanControl(label));
    EXPECT_TRUE(CommissionPlanControl(CommissionDialogControl(CommissionId::BrowseButton)));
}

TEST(CommissionDialogLayout, ScalesAsTheMainWindowRounds)
{
    const LayoutRow<CommissionId>& skip = CommissionDialogControl(CommissionId::SkipButton);
    EXPECT_EQ(ScaledRect(skip, 96), (LayoutRect{105, 400, 89, 25}));
    EXPECT_EQ(ScaledRect(skip, 144), (LayoutRect{158, 600, 134, 38}));
}

}  // namespace
