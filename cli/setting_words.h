// A sensor's settings as the command line writes and reads them: the baud rate as a number,
// the parity as a word in lower case.
#pragma once

#include "sensor_settings.h"
#include "setting_text.h"

#include <string>

// The baud rate of the settings' index, as a number.
unsigned BaudOf(const SensorSettings& line);

// The parity as the command line spells it: "none", "even" or "odd".
std::string ParityWord(int parityIndex);
