// The serial ports present on this machine, as the port lists offer them: USB adapters and
// the machine's own ports with hardware behind them, in the order a person expects (ttyS2
// before ttyS10, COM2 before COM10). Each system has its own way to find them (link/posix:
// sysfs; link/win32: the registry and the device manager); this is the one call for both.
#pragma once

#include <string>
#include <vector>

struct PresentPort {
    std::string name;         // ttyUSB0, COM5: what the port field takes
    std::string description;  // what tells two alike apart; empty where the system knows none
};

std::vector<PresentPort> ListSerialPorts();
