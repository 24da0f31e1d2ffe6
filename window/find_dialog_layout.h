// The "Find sensor" dialog's controls as one table, at 96 dpi, so the Qt dialog and the Win32
// dialog put the same controls at the same places with the same texts and tab order.
#pragma once

#include "main_layout.h"

#include <span>
#include <string_view>
#include <vector>

enum class FindControlKind {
    Label,
    AnswerTime,   // the answer time in ms, a spin field
    CheckBox,
    ProgressBar,
    StatusText,   // what is tried and the time left, or how the search ended
    FoundList,    // one row per device found
    Button,
};

struct FindControl {
    const char* name;
    FindControlKind kind;
    int left, top, width, height;
    const char* text;
    int tabPosition;  // -1 when the keyboard does not stop there
};

inline constexpr int FindClientWidth = 400;
inline constexpr int FindClientHeight = 266;
inline constexpr const char* FindCaption = "Find sensor";
// Shown after the answer time's number.
inline constexpr const char* AnswerTimeUnit = "ms";

std::span<const FindControl> FindLayout();
// The row named so; null for a name the table lacks.
const FindControl* FindDialogControl(std::string_view name);
// The controls the keyboard visits, in order.
std::vector<const FindControl*> FindTabChain();
// A control's place at dpi, rounded as the main window's.
LayoutRect ScaledRect(const FindControl& control, int dpi);
