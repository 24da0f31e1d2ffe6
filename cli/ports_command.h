// tarnwell-cli ports: the serial ports the window's port list offers.
#pragma once

int RunPorts(bool json);

// What the PORT argument of the other commands takes, in this system's names.
extern const char* const PortArgumentHelp;
