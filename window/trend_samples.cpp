// A reading becomes a sample once: the values out of the registers, the port name interned,
// so a repaint and a save never decode registers or copy strings.
#include "trend_samples.h"

#include "csv_text.h"
#include "local_time_stamp.h"

#include <algorithm>
#include <cmath>
#include <limits>

int ProfileDecimals(int profile)
{
    // Profile 2 gets 2 decimals; any other profile, 0 included, gets 3.
    return profile == 2 ? 2 : 3;
}

const char* DiagnosisKind(const TrendSample& sample)
{
    // Answered samples have an empty kind, which leaves the CSV's last column blank for them.
    if (sample.Answered())
        return "";
    return sample.portFailed ? "port" : LineFaultName(sample.fault);
}

void TrendSamples::Add(const PollReading& reading)
{
    // When full, the oldest tenth (60,480 samples) goes in one erase, so the vector's shift is
    // paid once per tenth rather than at every poll.
    if (samples.size() >= MaxSamples)
        samples.erase(samples.begin(), samples.begin() + MaxSamples / 10);
    TrendSample sample;
    sample.ms = std::chrono::duration_cast<std::chrono::milliseconds>(reading.at.time_since_epoch())
                    .count();
    // Every value starts as NaN; only the bits of present tell which ones the sensor gave.
    sample.values.fill(std::numeric_limits<double>::quiet_NaN());
    sample.address = static_cast<uint8_t>(reading.address);
    // The index is the name's position when found, or the size before push_back, which is the
    // index the new name gets.
    const auto port = std::ranges::find(ports, reading.portName);
    sample.port = static_cast<uint16_t>(port - ports.begin());
    if (port == ports.end())
        ports.push_back(reading.portName);
    // With profile 2 each series comes from one slot scaled by 0.01; otherwise from two slots, and
    // only for answered requests. With requestsAnswered 2, series 0 and 1 get values and series 2
    // stays NaN without its bit.
    if (reading.answered && reading.requestsAnswered > 0) {
        sample.profile = reading.profile == 2 ? 2 : 1;
        const MeasurementSlots& slots = reading.registers;
        for (int i = 0; i < TrendSeriesCount; ++i) {
            if (sample.profile == 2) {
                sample.values[i] = slots[i] * 0.01;
            } else if (i < reading.requestsAnswered) {
                sample.values[i] = SingleFromSlots(slots[2 * i], slots[2 * i + 1]);
            } else {
                continue;
            }
            sample.present |= static_cast<uint8_t>(1u << i);
        }
    } else {
        // portFailed is set when no failure was recorded, meaning no exchange took place at all.
        sample.portFailed = !reading.failure;
        sample.fault = reading.failure ? reading.failure->fault : LineFault::None;
    }
    samples.push_back(sample);
}

void TrendSamples::Clear()
{
    samples.clear();
    ports.clear();
}

std::size_t TrendSamples::LowerBound(int64_t ms) const
{
    // A binary search, so it relies on ms not decreasing along the samples.
    return static_cast<std::size_t>(std::ranges::lower_bound(samples, ms, {}, &TrendSample::ms) -
                                    samples.begin());
}

std::size_t TrendSamples::Bytes() const
{
    // Capacity rather than size, so memory reserved but unused is counted too.
    std::size_t bytes = samples.capacity() * sizeof(TrendSample);
    for (const std::string& port : ports)
        bytes += sizeof port + port.capacity();
    return bytes;
}

std::string TrendSamples::CsvText() const
{
    std::string text = CsvLine(
        {"time", "port", "address", "profile", "value 1", "value 2", "value 3", "no sensor"});
    for (const TrendSample& sample : samples) {
        const std::chrono::system_clock::time_point at{std::chrono::milliseconds{sample.ms}};
        CsvRow row{LocalTimeStamp(at), PortName(sample), std::to_string(sample.address),
                   sample.Answered() ? std::to_string(sample.profile) : ""};
        for (int i = 0; i < TrendSeriesCount; ++i)
            row.push_back(sample.Has(i)
                              ? FormatFixed(sample.values[i], ProfileDecimals(sample.profile), ".")
                              : "");
        row.push_back(DiagnosisKind(sample));
        text += CsvLine(row);
    }
    return text;
}
