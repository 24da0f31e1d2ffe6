// tarnwell-cli ports: the serial ports the window's port list offers.
#pragma once

int RunPorts(bool json);
