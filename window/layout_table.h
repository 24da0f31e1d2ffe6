// One row type for every window's table of controls (the main window, the Find and the
// Commission dialogs): each window names its controls by an enum of its own, in the table's
// order, and both shells address a control by that id, never by its name. The name is the
// control's object name, which the tests find it by.
#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <vector>

enum class ControlKind {
    Label,
    GroupBox,
    PortList,          // editable: a port name the list lacks may be typed
    ChoiceList,        // baud rates or parities, used by index
    AddressField,      // a spin field of 1 to 247
    Button,
    CheckBox,
    MeasurementFrame,  // a disabled edit field drawn as an enabled one
    MeasurementText,
    DiagnosisText,     // why there is no sensor, beneath the measurement
    InfoText,          // three centred lines
    RecordText,        // whether readings are recorded and where, or why no longer
    AnswerTime,        // the search's answer time in ms, a spin field
    ProgressBar,
    StatusText,        // what is tried and the time left, or how the search ended
    FoundList,         // one row per device found
    // Changes with the sensor under way: whose label the field below it takes.
    LabelCaption,
    // Digits as typed; the model reads and refuses them, so a wrong number is named in words
    // instead of being silently corrected.
    NumberField,
    TextField,         // the record's path, the label of the sensor under way
    StepText,          // the step under way in words, several lines
    DoneTable,         // one row per sensor recorded
};

enum class ListContent { None, BaudRates, ParityNames, Directions };

template <class Id>
struct LayoutRow {
    Id id;
    const char* name;
    ControlKind kind;
    int left, top, width, height;  // at 96 dpi, relative to the group or the window
    const char* text;
    // Across the whole window, groups included; -1 when the keyboard does not stop there.
    int tabPosition;
    ListContent items = ListContent::None;
    int selected = -1;  // the item selected at start
    std::optional<Id> group = std::nullopt;  // the group box it sits in; none: the window
};

struct LayoutRect {
    int left, top, width, height;
    bool operator==(const LayoutRect&) const = default;
};
// A place of the 96 dpi layout at dpi, rounded as both windows round it.
LayoutRect ScaledRect(const LayoutRect& at96, int dpi);

// A control's place at dpi, relative to its group or window.
template <class Id>
LayoutRect ScaledRect(const LayoutRow<Id>& row, int dpi)
{
    return ScaledRect(LayoutRect{row.left, row.top, row.width, row.height}, dpi);
}

// Whether every row stands at its id's place, so a row is found by its id alone.
template <class Id, std::size_t N>
constexpr bool InIdOrder(const std::array<LayoutRow<Id>, N>& rows)
{
    for (std::size_t i = 0; i < N; ++i)
        if (static_cast<std::size_t>(rows[i].id) != i)
            return false;
    return true;
}

// The controls the keyboard visits, in order.
template <class Id>
std::vector<const LayoutRow<Id>*> TabChainOf(std::span<const LayoutRow<Id>> rows)
{
    std::vector<const LayoutRow<Id>*> chain;
    for (const LayoutRow<Id>& row : rows)
        if (row.tabPosition >= 0)
            chain.push_back(&row);
    std::ranges::sort(chain, {}, &LayoutRow<Id>::tabPosition);
    return chain;
}
