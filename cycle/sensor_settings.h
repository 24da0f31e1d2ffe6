// A sensor's line settings, the one form every layer passes them in: the window's groups, the
// command line's options, the search's guesses and commissioning's plan.
#pragma once

// The baud rate and parity are list indexes into BaudRates and ParityNames
// (sensor_profiles.h), as the window's lists select them and the sensor's registers hold
// them; a list without a selection gives -1, which the line refuses before it opens.
struct SensorSettings {
    int address = 247;
    int baudIndex = 3;    // 9600
    int parityIndex = 1;  // Even
    bool operator==(const SensorSettings&) const = default;
    auto operator<=>(const SensorSettings&) const = default;
};
