// The "Find sensor" dialog's controls as one table, at 96 dpi, so the Qt dialog and the Win32
// dialog put the same controls at the same places with the same texts and tab order.
#pragma once

#include "main_layout.h"

#include <span>
#include <vector>

// The dialog's controls, in the table's order.
enum class FindId {
    AnswerTimeLabel,
    AnswerTimeField,
    KeepSearchingBox,
    Progress,
    StatusText,
    FoundList,
    StopButton,
    UseButton,
    CloseButton,
};

inline constexpr int FindClientWidth = 400;
inline constexpr int FindClientHeight = 266;
inline constexpr const char* FindCaption = "Find sensor";
// Shown after the answer time's number.
inline constexpr const char* AnswerTimeUnit = "ms";

std::span<const LayoutRow<FindId>> FindLayout();
const LayoutRow<FindId>& FindDialogControl(FindId id);
// The controls the keyboard visits, in order.
std::vector<const LayoutRow<FindId>*> FindTabChain();
