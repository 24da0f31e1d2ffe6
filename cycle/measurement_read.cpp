// The poll's reads, kept apart from the tick so that the same bytes and pauses identify a
// sensor wherever it is looked for.
#include "measurement_read.h"

namespace {

constexpr unsigned PauseBetweenRequests = 200;  // milliseconds

}  // namespace

int ReadMeasurements(ModbusRtuMaster& port, uint8_t slave, const MeasurementMap& map,
                     MeasurementSlots& slots, const std::function<void(unsigned)>& pause)
{
    const uint16_t n = map.registersPerRequest;
    int answered = 0;
    for (int r = 0; r < map.requestsPerPoll; ++r) {
        if (r > 0)
            pause(PauseBetweenRequests);
        const auto start = static_cast<uint16_t>(map.firstRegister + r * n);
        if (!port.ReadInputRegisters(slave, start, n))
            break;
        for (uint16_t i = 0; i < n; ++i)
            slots[r * n + i] = port.GetRegister(i);
        ++answered;
    }
    return answered;
}
