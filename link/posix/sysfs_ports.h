// The port list from a sysfs tree mounted anywhere: ListSerialPorts reads /sys, tests and the
// window's own tests hand in a tree of their own.
#pragma once

#include "serial_ports.h"

#include <string>
#include <vector>

// Each with the adapter behind it where sysfs knows one (serial_adapter.h).
std::vector<PresentPort> ListSerialPortsIn(const std::string& sysRoot);
