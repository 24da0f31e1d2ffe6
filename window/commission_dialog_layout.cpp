// The table itself: the plan on top (how the sensors arrive, the addresses they get, the
// line's new settings, the record), the label of the sensor under way, the step in words,
// the sensors done, and the buttons along the bottom.
#include "commission_dialog_layout.h"

#include "layout_table.h"

#include <array>

namespace {

using K = CommissionControlKind;
using L = ListContent;

constexpr std::array Controls{
    // The labels are as wide as the space up to the next control: Qt's default font is wider
    // than Windows' and must not lose their ends.
    CommissionControl{"sLabelCommissionAddress", K::Label, 8, 8, 100, 13, "Arrival address", -1},
    CommissionControl{"sEditCommissionAddress", K::NumberField, 8, 24, 80, 21, "247", 0},
    CommissionControl{"sLabelCommissionBaudrate", K::Label, 112, 8, 104, 13, "Arrival baud rate",
                      -1},
    CommissionControl{"sComboBoxCommissionBaudrate", K::ChoiceList, 112, 24, 85, 21, "", 1,
                      L::BaudRates, 3},
    CommissionControl{"sLabelCommissionParity", K::Label, 220, 8, 90, 13, "Arrival parity", -1},
    CommissionControl{"sComboBoxCommissionParity", K::ChoiceList, 220, 24, 85, 21, "", 2,
                      L::ParityNames, 1},
    CommissionControl{"sCheckBoxCommissionSearch", K::CheckBox, 320, 26, 232, 17,
                      "Search for each sensor instead", 3},

    CommissionControl{"sLabelCommissionFirst", K::Label, 8, 56, 100, 13, "First address", -1},
    CommissionControl{"sEditCommissionFirst", K::NumberField, 8, 72, 80, 21, "1", 4},
    CommissionControl{"sLabelCommissionStep", K::Label, 112, 56, 44, 13, "Step", -1},
    CommissionControl{"sEditCommissionStep", K::NumberField, 112, 72, 44, 21, "1", 5},
    CommissionControl{"sLabelCommissionCount", K::Label, 164, 56, 122, 13,
                      "Sensors (empty: all)", -1},
    CommissionControl{"sEditCommissionCount", K::NumberField, 164, 72, 110, 21, "", 6},
    CommissionControl{"sLabelCommissionList", K::Label, 290, 56, 262, 13,
                      "Or these addresses, in order", -1},
    CommissionControl{"sEditCommissionList", K::TextField, 290, 72, 262, 21, "", 7},

    CommissionControl{"sLabelCommissionBaudrate_new", K::Label, 8, 104, 85, 13, "New baud rate",
                      -1},
    CommissionControl{"sComboBoxCommissionBaudrate_new", K::ChoiceList, 8, 120, 85, 21, "", 8,
                      L::BaudRates, 3},
    CommissionControl{"sLabelCommissionParity_new", K::Label, 101, 104, 85, 13, "New parity", -1},
    CommissionControl{"sComboBoxCommissionParity_new", K::ChoiceList, 101, 120, 85, 21, "", 9,
                      L::ParityNames, 1},
    CommissionControl{"sLabelCommissionRecord", K::Label, 202, 104, 350, 13,
                      "Record file (CSV; an existing record is continued)", -1},
    CommissionControl{"sEditCommissionRecord", K::TextField, 202, 120, 262, 21, "", 10},
    CommissionControl{"sButtonCommissionBrowse", K::Button, 472, 118, 80, 25, "Browse...", 11},

    CommissionControl{"sLabelCommissionLabel", K::LabelCaption, 8, 152, 544, 13,
                      "Label of the sensor under way", -1},
    CommissionControl{"sEditCommissionLabel", K::TextField, 8, 168, 544, 21, "", 12},
    // Four lines: a line check's finding, or a failure with what the buttons do next.
    CommissionControl{"sLabelCommissionStatus", K::StepText, 8, 200, 544, 56, "", -1},
    CommissionControl{"sListViewCommissionDone", K::DoneTable, 8, 264, 544, 128, "", 13},

    CommissionControl{"sButtonCommissionStart", K::Button, 8, 400, 89, 25, "Start", 14},
    CommissionControl{"sButtonCommissionSkip", K::Button, 105, 400, 89, 25, "Skip", 15},
    CommissionControl{"sButtonCommissionStop", K::Button, 202, 400, 89, 25, "Stop", 16},
    CommissionControl{"sButtonCommissionClose", K::Button, 463, 400, 89, 25, "Close", 17},
};

// Wide enough for each header with the padding a Windows list view puts around it, and all
// of them beside the list's scroll bar.
constexpr std::array Columns{
    CommissionColumn{"Address", 58}, CommissionColumn{"Label", 104},
    CommissionColumn{"Profile", 50}, CommissionColumn{"Result", 138},
    CommissionColumn{"Value 1", 58}, CommissionColumn{"Value 2", 58},
    CommissionColumn{"Value 3", 58},
};

}  // namespace

std::span<const CommissionControl> CommissionLayout()
{
    return Controls;
}

const CommissionControl* CommissionDialogControl(std::string_view name)
{
    return RowNamed(CommissionLayout(), name);
}

std::vector<const CommissionControl*> CommissionTabChain()
{
    return TabChainOf(CommissionLayout());
}

bool CommissionPlanControl(const CommissionControl& control)
{
    switch (control.kind) {
    case K::NumberField:
    case K::ChoiceList:
    case K::CheckBox:
        return true;
    case K::TextField:
        return std::string_view(control.name) != "sEditCommissionLabel";
    case K::Button:
        return std::string_view(control.name) == "sButtonCommissionBrowse";
    default:
        return false;
    }
}

std::span<const CommissionColumn> CommissionColumns()
{
    return Columns;
}

LayoutRect ScaledRect(const CommissionControl& control, int dpi)
{
    return ScaledRect(LayoutRect{control.left, control.top, control.width, control.height}, dpi);
}
