// The table itself: positions and texts of the technician's classic window, plus the
// "Find sensor...", "Commission...", "Line monitor...", "Trend..." and "Record..." buttons,
// the diagnosis line, the record's line and the line's direction this tool adds.
#include "main_layout.h"

#include "sensor_profiles.h"

#include <array>
#include <cmath>

namespace {

using K = ControlKind;
using Row = LayoutRow<MainId>;
using L = ListContent;

constexpr std::array Controls{
    Row{MainId::PortLabel, "portLabel", K::Label, 24, 8, 49, 13, "Serial Port", -1},
    Row{MainId::PortList, "portList", K::PortList, 24, 24, 85, 21, "", 0},
    Row{MainId::FindButton, "findButton", K::Button, 216, 20, 89, 25, "Find sensor...", 1},
    // In the room left of "Find sensor...", so the window keeps its size; in the tab order
    // right after it.
    Row{MainId::CommissionButton, "commissionButton", K::Button, 117, 20, 91, 25, "Commission...", 2},
    Row{MainId::CurrentGroup, "currentGroup", K::GroupBox, 8, 56, 305, 73, "Current Parameters", -1},
    Row{MainId::BaudLabel, "baudLabel", K::Label, 16, 24, 44, 13, "Baudrate", -1, L::None, -1, MainId::CurrentGroup},
    Row{MainId::ParityLabel, "parityLabel", K::Label, 112, 24, 28, 13, "Parity", -1, L::None, -1, MainId::CurrentGroup},
    Row{MainId::AddressLabel, "addressLabel", K::Label, 208, 24, 39, 13, "Address", -1, L::None, -1, MainId::CurrentGroup},
    Row{MainId::BaudList, "baudList", K::ChoiceList, 16, 40, 85, 21, "", 3, L::BaudRates, 3, MainId::CurrentGroup},
    Row{MainId::ParityList, "parityList", K::ChoiceList, 112, 40, 85, 21, "", 4, L::ParityNames, 1, MainId::CurrentGroup},
    Row{MainId::AddressField, "addressField", K::AddressField, 208, 40, 86, 21, "247", 5, L::None, -1, MainId::CurrentGroup},
    Row{MainId::UpdateGroup, "updateGroup", K::GroupBox, 8, 136, 305, 113, "Update Parameters", -1},
    Row{MainId::NewBaudLabel, "newBaudLabel", K::Label, 16, 24, 68, 13, "New Baudrate", -1, L::None, -1, MainId::UpdateGroup},
    Row{MainId::NewParityLabel, "newParityLabel", K::Label, 112, 24, 52, 13, "New Parity", -1, L::None, -1, MainId::UpdateGroup},
    Row{MainId::NewAddressLabel, "newAddressLabel", K::Label, 208, 24, 63, 13, "New Address", -1, L::None, -1, MainId::UpdateGroup},
    Row{MainId::NewBaudList, "newBaudList", K::ChoiceList, 16, 40, 85, 21, "", 6, L::BaudRates, 3, MainId::UpdateGroup},
    Row{MainId::NewParityList, "newParityList", K::ChoiceList, 112, 40, 85, 21, "", 7, L::ParityNames, 1, MainId::UpdateGroup},
    Row{MainId::NewAddressField, "newAddressField", K::AddressField, 208, 40, 86, 21, "247", 8, L::None, -1, MainId::UpdateGroup},
    Row{MainId::SetButton, "setButton", K::Button, 208, 80, 89, 25, "Set", 9, L::None, -1, MainId::UpdateGroup},
    Row{MainId::MeasurementLabel, "measurementLabel", K::Label, 24, 264, 65, 13, "Measurement", -1},
    Row{MainId::MeasurementFrame, "measurementFrame", K::MeasurementFrame, 16, 280, 161, 21, "", -1},
    // In front of the frame: it comes after it, and both windows create in table order.
    Row{MainId::MeasurementText, "measurementText", K::MeasurementText, 24, 283, 145, 17, "", -1},
    Row{MainId::DiagnosisText, "diagnosisText", K::DiagnosisText, 16, 310, 192, 44, "", -1},
    // Out of the tab order, which stays as laid out; Alt+L reaches it from the keyboard.
    Row{MainId::MonitorButton, "monitorButton", K::Button, 216, 316, 89, 25, "&Line monitor...", -1},
    // Beneath the monitor's, and like it out of the tab order; Alt+T reaches it.
    Row{MainId::TrendButton, "trendButton", K::Button, 216, 347, 89, 25, "&Trend...", -1},
    Row{MainId::InfoText, "infoText", K::InfoText, 208, 264, 105, 41, "", -1},
    // A row of its own beneath, so the classic window above keeps its places; after Set in
    // the tab order. The line beside it takes a path's words in up to three lines.
    Row{MainId::RecordButton, "recordButton", K::Button, 16, 384, 89, 25, "Record...", 10},
    Row{MainId::RecordText, "recordText", K::RecordText, 112, 380, 193, 41, "", -1},
    // A row of its own at the bottom, so every classic control keeps its place; the words
    // beside the list say which way the port went.
    Row{MainId::DirectionLabel, "directionLabel", K::Label, 16, 432, 46, 13, "Direction", -1},
    Row{MainId::DirectionList, "directionList", K::ChoiceList, 68, 428, 85, 21, "", 11, L::Directions, 0},
    Row{MainId::DirectionInUseText, "directionInUseText", K::Label, 161, 432, 152, 13, "", -1},
};
static_assert(InIdOrder(Controls));

}  // namespace

std::span<const LayoutRow<MainId>> MainLayout()
{
    return Controls;
}

const LayoutRow<MainId>& MainControl(MainId id)
{
    return Controls[static_cast<std::size_t>(id)];
}

std::vector<const LayoutRow<MainId>*> MainTabChain()
{
    return TabChainOf(MainLayout());
}

std::vector<std::string> ListItems(ListContent content)
{
    std::vector<std::string> items;
    if (content == ListContent::BaudRates)
        for (uint32_t baud : BaudRates)
            items.push_back(std::to_string(baud));
    if (content == ListContent::ParityNames)
        items.assign(ParityNames.begin(), ParityNames.end());
    // In the order of DirectionAt (direction_choice.h).
    if (content == ListContent::Directions)
        items = {"Automatic", "RTS"};
    return items;
}

std::vector<std::string> InfoLines()
{
    return {"Modbus RTU", "Setup Tool", WebAddress};
}

LayoutRect ScaledRect(const LayoutRect& at96, int dpi)
{
    const auto scaled = [dpi](int pixels) {
        return static_cast<int>(std::lround(pixels * dpi / 96.0));
    };
    return {scaled(at96.left), scaled(at96.top), scaled(at96.width), scaled(at96.height)};
}
