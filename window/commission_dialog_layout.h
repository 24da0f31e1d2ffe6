// The "Commission" dialog's controls as one table, at 96 dpi, so the Qt dialog and the Win32
// dialog put the same controls at the same places with the same texts and tab order.
#pragma once

#include "main_layout.h"

#include <span>
#include <string_view>
#include <vector>

enum class CommissionControlKind {
    Label,
    // Changes with the sensor under way: whose label the field below it takes.
    LabelCaption,
    // Digits as typed; the model reads and refuses them, so a wrong number is named in words
    // instead of being silently corrected.
    NumberField,
    ChoiceList,   // baud rates or parities, used by index
    CheckBox,
    TextField,    // the record's path, the label of the sensor under way
    StepText,     // the step under way in words, several lines
    DoneTable,    // one row per sensor recorded, in the columns of CommissionColumns
    Button,
};

struct CommissionControl {
    const char* name;
    CommissionControlKind kind;
    int left, top, width, height;
    const char* text;
    int tabPosition;  // -1 when the keyboard does not stop there
    ListContent items = ListContent::None;
    int selected = -1;  // the item selected at start
};

struct CommissionColumn {
    const char* text;
    int width;  // at 96 dpi
};

inline constexpr int CommissionClientWidth = 560;
inline constexpr int CommissionClientHeight = 433;
inline constexpr const char* CommissionCaption = "Commission sensors";
// The system's file dialog that "Browse..." opens, and the names of the kinds of file it
// lists, each shell adding its patterns.
inline constexpr const char* CommissionRecordChooserCaption = "Record file";
inline constexpr const char* CommissionRecordFilesText = "CSV files";
inline constexpr const char* CommissionAllFilesText = "All files";

std::span<const CommissionControl> CommissionLayout();
// The row named so; null for a name the table lacks.
const CommissionControl* CommissionDialogControl(std::string_view name);
// The controls the keyboard visits, in order.
std::vector<const CommissionControl*> CommissionTabChain();
// The table of sensors done: address, label, profile, result and the first reading's values.
std::span<const CommissionColumn> CommissionColumns();
// Whether the control is one of the plan's fields, which take input before the run only; the
// label of the sensor under way stays open during it.
bool CommissionPlanControl(const CommissionControl& control);
// A control's place at dpi, rounded as the main window's.
LayoutRect ScaledRect(const CommissionControl& control, int dpi);
