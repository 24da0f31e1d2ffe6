// What MyPort keeps beside the handle on Windows. The driver holds the time-outs and reads
// nothing ahead, and Windows keeps no error counters to mark; what is left is what a write's
// wait and a driver that stopped answering need.
#pragma once

struct PortState {
    // One character's time on the line, which a write raised by the interrupt is still left
    // to finish in. Until Configure says otherwise: 9600 baud 8E1, the line's settings at start.
    unsigned characterMicroseconds = 1146;
    // Set when the driver let a transfer's time-out pass without finishing it: the port then
    // fails every call until it is opened again.
    bool driverSilent = false;
};
