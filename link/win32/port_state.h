// What SerialPort keeps beside the handle on Windows. The driver holds the time-outs and reads
// nothing ahead, and Windows keeps no error counters to mark; what is left is whether the
// driver stopped answering.
#pragma once

#include "line_direction.h"

struct PortState {
    // Set when the driver let a transfer's time-out pass without finishing it: the port then
    // fails every call until it is opened again.
    bool driverSilent = false;

    // The direction chosen at Open, which every Configure until Close sets up; how it goes
    // since the last Configure (rts_direction.h); the DCB's RTS
    // control from Open, put back at Close where the direction changed it, and DTR as the DCB
    // has it, which RTS set by hand repeats.
    LineDirection chosen = LineDirection::Adapter;
    DirectionWay direction = DirectionWay::Adapter;
    unsigned rtsControlAtOpen = 0;
    bool dtrOn = true;
};
