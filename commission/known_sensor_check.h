// The line check's quick part: the sensors this run commissioned, each asked where it answers
// now with its own register map, and waited for only as long as it showed it needs, so that
// fifty of them cost less than a second rather than ten. Used on the line's thread only.
#pragma once

#include "commission_run.h"
#include "line_port.h"
#include "modbus_master.h"
#include "sensor_search.h"

#include <atomic>
#include <string>
#include <vector>

// The full wait for a reply to begin, as the search gives every address: a sensor whose
// short wait met something else than silence is asked again for this long.
inline constexpr std::chrono::milliseconds FullAnswerTime{100};

// Whether any of known answers, on port (opened at path and closed again) through master:
// Found with the first in answering, NothingFound, or as a search ends otherwise (stop set
// or the port's interrupt raised, the port failed or never opened or took its settings).
// A reply later than its wait still shows as bytes where none belong, in a later probe or
// in a last listen after them; then each is asked again for the full answer time.
SearchEnd CheckKnownSensors(LinePort& port, ModbusRtuMaster& master, const std::string& path,
                            const std::vector<KnownSensor>& known, const std::atomic<bool>& stop,
                            std::optional<SensorSettings>& answering);
