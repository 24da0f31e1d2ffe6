// What MyPort keeps beside the handle on Windows. The driver holds the time-outs and reads
// nothing ahead, and Windows keeps no error counters to mark; what is left is whether the
// driver stopped answering.
#pragma once

struct PortState {
    // Set when the driver let a transfer's time-out pass without finishing it: the port then
    // fails every call until it is opened again.
    bool driverSilent = false;
};
