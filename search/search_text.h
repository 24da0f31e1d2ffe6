// The line a found device is listed with, in the words the dialog and the command-line
// program share.
#pragma once

#include "measurement_text.h"

#include <string>

// "Address 37, 19200 baud, Odd parity, profile 1: 21.500 1.000 -2.000"; "profile unknown"
// for profile 0; `answered` requests of the profile's reads filled slots.
std::string DeviceText(int address, int baudIndex, int parityIndex, int profile,
                       const MeasurementSlots& slots, int answered);

// "19200 baud, Odd parity: several devices answer at address 37"
std::string SeveralDevicesText(int address, int baudIndex, int parityIndex);
