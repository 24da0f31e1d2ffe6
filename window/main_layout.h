// The main window's controls as one table, at 96 dpi, so the Qt window and the Win32 window
// put the same controls at the same places with the same texts and tab order, and the
// layout is checked once without either toolkit.
#pragma once

#include "layout_table.h"

#include <span>
#include <string>
#include <vector>

// The window's controls, in the table's order.
enum class MainId {
    PortLabel,
    PortList,
    FindButton,
    CommissionButton,
    CurrentGroup,
    BaudLabel,
    ParityLabel,
    AddressLabel,
    BaudList,
    ParityList,
    AddressField,
    UpdateGroup,
    NewBaudLabel,
    NewParityLabel,
    NewAddressLabel,
    NewBaudList,
    NewParityList,
    NewAddressField,
    SetButton,
    MeasurementLabel,
    MeasurementFrame,
    MeasurementText,
    DiagnosisText,
    MonitorButton,
    TrendButton,
    InfoText,
    RecordButton,
    RecordText,
    DirectionLabel,
    DirectionList,
    DirectionInUseText,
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

std::span<const LayoutRow<MainId>> MainLayout();
const LayoutRow<MainId>& MainControl(MainId id);
// The controls the keyboard visits, in order.
std::vector<const LayoutRow<MainId>*> MainTabChain();
std::vector<std::string> ListItems(ListContent content);
// The info label's three lines.
std::vector<std::string> InfoLines();
