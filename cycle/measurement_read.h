// One profile's measurement reads as the poll makes them: the same requests and the same
// pauses between them, shared by the poll and by anything else that must identify a sensor
// by the traffic the poll would send.
#pragma once

#include "measurement_text.h"
#include "modbus_master.h"
#include "sensor_profiles.h"

#include <functional>

// Reads the map's requests in order into slots, pausing before every request after the
// first, and stops at the first that fails. Returns how many succeeded.
int ReadMeasurements(ModbusRtuMaster& port, uint8_t slave, const MeasurementMap& map,
                     MeasurementSlots& slots, const std::function<void(unsigned)>& pause);
