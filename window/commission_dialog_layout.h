// The "Commission" dialog's controls as one table, at 96 dpi, so the Qt dialog and the Win32
// dialog put the same controls at the same places with the same texts and tab order.
#pragma once

#include "main_layout.h"

#include <span>
#include <vector>

// The dialog's controls, in the table's order.
enum class CommissionId {
    ArrivalAddressLabel,
    ArrivalAddressField,
    ArrivalBaudLabel,
    ArrivalBaudList,
    ArrivalParityLabel,
    ArrivalParityList,
    SearchEachBox,
    FirstAddressLabel,
    FirstAddressField,
    StepLabel,
    StepField,
    CountLabel,
    CountField,
    AddressListLabel,
    AddressListField,
    NewBaudLabel,
    NewBaudList,
    NewParityLabel,
    NewParityList,
    RecordLabel,
    RecordField,
    BrowseButton,
    LabelCaption,
    LabelField,
    StepText,
    DoneTable,
    StartButton,
    SkipButton,
    StopButton,
    CloseButton,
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

std::span<const LayoutRow<CommissionId>> CommissionLayout();
const LayoutRow<CommissionId>& CommissionDialogControl(CommissionId id);
// The controls the keyboard visits, in order.
std::vector<const LayoutRow<CommissionId>*> CommissionTabChain();
// The table of sensors done: address, label, profile, result and the first reading's values.
std::span<const CommissionColumn> CommissionColumns();
// Whether the control is one of the plan's fields, which take input before the run only; the
// label of the sensor under way stays open during it.
bool CommissionPlanControl(const LayoutRow<CommissionId>& control);
