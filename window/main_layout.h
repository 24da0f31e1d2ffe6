// The main window's controls as one table, at 96 dpi, so the Qt window and the Win32 window
// put the same controls at the same places with the same texts and tab order, and the
// layout is checked once without either toolkit.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class ControlKind {
    Label,
    GroupBox,
    PortList,         // editable: a port name the list lacks may be typed
    ChoiceList,       // baud rates or parities, used by index
    AddressField,     // a spin field of 1 to 247
    Button,
    MeasurementFrame, // a disabled edit field drawn as an enabled one
    MeasurementText,
    DiagnosisText,    // why there is no sensor, beneath the measurement
    InfoText,         // three centred lines
    RecordText,       // whether readings are recorded and where, or why no longer
};

enum class ListContent { None, BaudRates, ParityNames, Directions };

struct LayoutControl {
    const char* name;
    ControlKind kind;
    const char* parent;  // empty: the window itself
    int left, top, width, height;
    const char* text;
    // Across the whole window, groups included; -1 when the keyboard does not stop there.
    int tabPosition;
    ListContent items = ListContent::None;
    int selected = -1;  // the item selected at start
};

// The client area: the classic 322 x 320, taller by the diagnosis line, the monitor's and the
// trend's buttons, the row of the record of readings and the line's direction beneath it.
inline constexpr int MainClientWidth = 322;
inline constexpr int MainClientHeight = 452;
inline constexpr const char* MainCaption = "Tarnwell";
inline constexpr int FirstAddress = 1;
inline constexpr int LastAddress = 247;
inline constexpr int ListRowsShown = 16;
inline constexpr int ListRowHeight = 13;
inline constexpr const char* WebAddress = "tarnwell.example";

std::span<const LayoutControl> MainLayout();
// The row named so; null for a name the table lacks.
const LayoutControl* MainControl(std::string_view name);
// The controls the keyboard visits, in order.
std::vector<const LayoutControl*> MainTabChain();
std::vector<std::string> ListItems(ListContent content);
// The info label's three lines.
std::vector<std::string> InfoLines();

struct LayoutRect {
    int left, top, width, height;
    bool operator==(const LayoutRect&) const = default;
};
// A control's place at dpi, relative to its parent, rounded as both windows round it.
LayoutRect ScaledRect(const LayoutControl& control, int dpi);
// A place of the 96 dpi layout at dpi; the dialogs' tables round the same way.
LayoutRect ScaledRect(const LayoutRect& at96, int dpi);
