// The table itself: positions and texts of the technician's classic window, plus the
// "Find sensor...", "Commission...", "Line monitor...", "Trend..." and "Record..." buttons,
// the diagnosis line, the record's line and the line's direction this tool adds.
#include "main_layout.h"

#include "layout_table.h"
#include "sensor_profiles.h"

#include <array>
#include <cmath>

namespace {

constexpr const char* Window = "";
constexpr const char* Current = "sGroupBoxCurrentParameters";
constexpr const char* Update = "sGroupBoxUpdateParameters";

using K = ControlKind;
using L = ListContent;

constexpr std::array Controls{
    LayoutControl{"sLabelSerialPort", K::Label, Window, 24, 8, 49, 13, "Serial Port", -1},
    LayoutControl{"sComboBoxPortName", K::PortList, Window, 24, 24, 85, 21, "", 0},
    LayoutControl{"sButtonFind", K::Button, Window, 216, 20, 89, 25, "Find sensor...", 1},
    // In the room left of "Find sensor...", so the window keeps its size; in the tab order
    // right after it.
    LayoutControl{"sButtonCommission", K::Button, Window, 117, 20, 91, 25, "Commission...", 2},
    LayoutControl{Current, K::GroupBox, Window, 8, 56, 305, 73, "Current Parameters", -1},
    LayoutControl{"sLabelBaudrate", K::Label, Current, 16, 24, 44, 13, "Baudrate", -1},
    LayoutControl{"sLabelParity", K::Label, Current, 112, 24, 28, 13, "Parity", -1},
    LayoutControl{"sLabelAddress", K::Label, Current, 208, 24, 39, 13, "Address", -1},
    LayoutControl{"sComboBoxBaudrate", K::ChoiceList, Current, 16, 40, 85, 21, "", 3,
                  L::BaudRates, 3},
    LayoutControl{"sComboBoxParity", K::ChoiceList, Current, 112, 40, 85, 21, "", 4,
                  L::ParityNames, 1},
    LayoutControl{"sSpinEditAddress", K::AddressField, Current, 208, 40, 86, 21, "247", 5},
    LayoutControl{Update, K::GroupBox, Window, 8, 136, 305, 113, "Update Parameters", -1},
    LayoutControl{"sLabelBaudrate_new", K::Label, Update, 16, 24, 68, 13, "New Baudrate", -1},
    LayoutControl{"sLabelParity_new", K::Label, Update, 112, 24, 52, 13, "New Parity", -1},
    LayoutControl{"sLabelAddress_new", K::Label, Update, 208, 24, 63, 13, "New Address", -1},
    LayoutControl{"sComboBoxBaudrate_new", K::ChoiceList, Update, 16, 40, 85, 21, "", 6,
                  L::BaudRates, 3},
    LayoutControl{"sComboBoxParity_new", K::ChoiceList, Update, 112, 40, 85, 21, "", 7,
                  L::ParityNames, 1},
    LayoutControl{"sSpinEditAddress_new", K::AddressField, Update, 208, 40, 86, 21, "247", 8},
    LayoutControl{"sButtonSet", K::Button, Update, 208, 80, 89, 25, "Set", 9},
    LayoutControl{"sLabelMeasurement", K::Label, Window, 24, 264, 65, 13, "Measurement", -1},
    LayoutControl{"sEditMeasurement", K::MeasurementFrame, Window, 16, 280, 161, 21, "", -1},
    // In front of the frame: it comes after it, and both windows create in table order.
    LayoutControl{"StaticTextMeasurement", K::MeasurementText, Window, 24, 283, 145, 17, "",
                  -1},
    LayoutControl{"sLabelDiagnosis", K::DiagnosisText, Window, 16, 310, 192, 44, "", -1},
    // Out of the tab order, which stays as laid out; Alt+L reaches it from the keyboard.
    LayoutControl{"sButtonMonitor", K::Button, Window, 216, 316, 89, 25, "&Line monitor...",
                  -1},
    // Beneath the monitor's, and like it out of the tab order; Alt+T reaches it.
    LayoutControl{"sButtonTrend", K::Button, Window, 216, 347, 89, 25, "&Trend...", -1},
    LayoutControl{"sLabelInfo", K::InfoText, Window, 208, 264, 105, 41, "", -1},
    // A row of its own beneath, so the classic window above keeps its places; after Set in
    // the tab order. The line beside it takes a path's words in up to three lines.
    LayoutControl{"sButtonRecord", K::Button, Window, 16, 384, 89, 25, "Record...", 10},
    LayoutControl{"sLabelRecord", K::RecordText, Window, 112, 380, 193, 41, "", -1},
    // A row of its own at the bottom, so every classic control keeps its place; the words
    // beside the list say which way the port went.
    LayoutControl{"sLabelDirection", K::Label, Window, 16, 432, 46, 13, "Direction", -1},
    LayoutControl{"sComboBoxDirection", K::ChoiceList, Window, 68, 428, 85, 21, "", 11,
                  L::Directions, 0},
    LayoutControl{"sLabelDirectionInUse", K::Label, Window, 161, 432, 152, 13, "", -1},
};

}  // namespace

std::span<const LayoutControl> MainLayout()
{
    return Controls;
}

const LayoutControl* MainControl(std::string_view name)
{
    return RowNamed(MainLayout(), name);
}

std::vector<const LayoutControl*> MainTabChain()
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

LayoutRect ScaledRect(const LayoutControl& control, int dpi)
{
    return ScaledRect(LayoutRect{control.left, control.top, control.width, control.height}, dpi);
}

LayoutRect ScaledRect(const LayoutRect& at96, int dpi)
{
    const auto scaled = [dpi](int pixels) {
        return static_cast<int>(std::lround(pixels * dpi / 96.0));
    };
    return {scaled(at96.left), scaled(at96.top), scaled(at96.width), scaled(at96.height)};
}
