// The table itself: the plan on top (how the sensors arrive, the addresses they get, the
// line's new settings, the record), the label of the sensor under way, the step in words,
// the sensors done, and the buttons along the bottom.
#include "commission_dialog_layout.h"

#include <array>

namespace {

using K = ControlKind;
using Row = LayoutRow<CommissionId>;
using L = ListContent;

constexpr std::array Controls{
    // The labels are as wide as the space up to the next control: Qt's default font is wider
    // than Windows' and must not lose their ends.
    Row{CommissionId::ArrivalAddressLabel, "commissionArrivalAddressLabel", K::Label, 8, 8, 100, 13, "Arrival address", -1},
    Row{CommissionId::ArrivalAddressField, "commissionArrivalAddressField", K::NumberField, 8, 24, 80, 21, "247", 0},
    Row{CommissionId::ArrivalBaudLabel, "commissionArrivalBaudLabel", K::Label, 112, 8, 104, 13, "Arrival baud rate", -1},
    Row{CommissionId::ArrivalBaudList, "commissionArrivalBaudList", K::ChoiceList, 112, 24, 85, 21, "", 1, L::BaudRates, 3},
    Row{CommissionId::ArrivalParityLabel, "commissionArrivalParityLabel", K::Label, 220, 8, 90, 13, "Arrival parity", -1},
    Row{CommissionId::ArrivalParityList, "commissionArrivalParityList", K::ChoiceList, 220, 24, 85, 21, "", 2, L::ParityNames, 1},
    Row{CommissionId::SearchEachBox, "commissionSearchEachBox", K::CheckBox, 320, 26, 232, 17, "Search for each sensor instead", 3},

    Row{CommissionId::FirstAddressLabel, "commissionFirstAddressLabel", K::Label, 8, 56, 100, 13, "First address", -1},
    Row{CommissionId::FirstAddressField, "commissionFirstAddressField", K::NumberField, 8, 72, 80, 21, "1", 4},
    Row{CommissionId::StepLabel, "commissionStepLabel", K::Label, 112, 56, 44, 13, "Step", -1},
    Row{CommissionId::StepField, "commissionStepField", K::NumberField, 112, 72, 44, 21, "1", 5},
    Row{CommissionId::CountLabel, "commissionCountLabel", K::Label, 164, 56, 122, 13, "Sensors (empty: all)", -1},
    Row{CommissionId::CountField, "commissionCountField", K::NumberField, 164, 72, 110, 21, "", 6},
    Row{CommissionId::AddressListLabel, "commissionAddressListLabel", K::Label, 290, 56, 262, 13, "Or these addresses, in order", -1},
    Row{CommissionId::AddressListField, "commissionAddressListField", K::TextField, 290, 72, 262, 21, "", 7},

    Row{CommissionId::NewBaudLabel, "commissionNewBaudLabel", K::Label, 8, 104, 85, 13, "New baud rate", -1},
    Row{CommissionId::NewBaudList, "commissionNewBaudList", K::ChoiceList, 8, 120, 85, 21, "", 8, L::BaudRates, 3},
    Row{CommissionId::NewParityLabel, "commissionNewParityLabel", K::Label, 101, 104, 85, 13, "New parity", -1},
    Row{CommissionId::NewParityList, "commissionNewParityList", K::ChoiceList, 101, 120, 85, 21, "", 9, L::ParityNames, 1},
    Row{CommissionId::RecordLabel, "commissionRecordLabel", K::Label, 202, 104, 350, 13, "Record file (CSV; an existing record is continued)", -1},
    Row{CommissionId::RecordField, "commissionRecordField", K::TextField, 202, 120, 262, 21, "", 10},
    Row{CommissionId::BrowseButton, "commissionBrowseButton", K::Button, 472, 118, 80, 25, "Browse...", 11},

    Row{CommissionId::LabelCaption, "commissionLabelCaption", K::LabelCaption, 8, 152, 544, 13, "Label of the sensor under way", -1},
    Row{CommissionId::LabelField, "commissionLabelField", K::TextField, 8, 168, 544, 21, "", 12},
    // Four lines: a line check's finding, or a failure with what the buttons do next.
    Row{CommissionId::StepText, "commissionStepText", K::StepText, 8, 200, 544, 56, "", -1},
    Row{CommissionId::DoneTable, "commissionDoneTable", K::DoneTable, 8, 264, 544, 128, "", 13},

    Row{CommissionId::StartButton, "commissionStartButton", K::Button, 8, 400, 89, 25, "Start", 14},
    Row{CommissionId::SkipButton, "commissionSkipButton", K::Button, 105, 400, 89, 25, "Skip", 15},
    Row{CommissionId::StopButton, "commissionStopButton", K::Button, 202, 400, 89, 25, "Stop", 16},
    Row{CommissionId::CloseButton, "commissionCloseButton", K::Button, 463, 400, 89, 25, "Close", 17},
};
static_assert(InIdOrder(Controls));

// Wide enough for each header with the padding a Windows list view puts around it, and all
// of them beside the list's scroll bar.
constexpr std::array Columns{
    CommissionColumn{"Address", 58}, CommissionColumn{"Label", 104},
    CommissionColumn{"Profile", 50}, CommissionColumn{"Result", 138},
    CommissionColumn{"Value 1", 58}, CommissionColumn{"Value 2", 58},
    CommissionColumn{"Value 3", 58},
};

}  // namespace

std::span<const LayoutRow<CommissionId>> CommissionLayout()
{
    return Controls;
}

const LayoutRow<CommissionId>& CommissionDialogControl(CommissionId id)
{
    return Controls[static_cast<std::size_t>(id)];
}

std::vector<const LayoutRow<CommissionId>*> CommissionTabChain()
{
    return TabChainOf(CommissionLayout());
}

bool CommissionPlanControl(const LayoutRow<CommissionId>& control)
{
    switch (control.kind) {
    case K::NumberField:
    case K::ChoiceList:
    case K::CheckBox:
        return true;
    case K::TextField:
        return control.id != CommissionId::LabelField;
    case K::Button:
        return control.id == CommissionId::BrowseButton;
    default:
        return false;
    }
}

std::span<const CommissionColumn> CommissionColumns()
{
    return Columns;
}
