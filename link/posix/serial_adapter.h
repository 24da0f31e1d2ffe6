// Two adapters of one kind get names that say nothing of which is which (ttyUSB0, ttyUSB1);
// sysfs knows the maker, model and serial number a USB adapter reports of itself.
#pragma once

#include <string>

struct SerialAdapter {
    std::string maker;
    std::string model;
    std::string serial;

    bool Known() const { return !maker.empty() || !model.empty() || !serial.empty(); }
    // "FTDI FT232R USB UART, serial A50285BI"; empty when nothing is known.
    std::string Description() const;
};

// What sysfs (mounted at sysRoot) knows of the adapter behind the tty named ttyName; nothing
// for an on-board UART or a tty without a device.
SerialAdapter AdapterOf(const std::string& ttyName, const std::string& sysRoot = "/sys");
