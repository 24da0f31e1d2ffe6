// A technician who picked 19200 baud for a gateway set to 9600 must learn that the sensor is
// still spoken to at 9600: over raw TCP nothing reaches the far line's settings.
#include "network_line_words.h"

#include "line_port.h"
#include "sensor_profiles.h"

#include <cstdio>

std::string RoundTripText(std::chrono::microseconds roundTrip)
{
    char text[32];
    const double ms = double(roundTrip.count()) / 1000.0;
    std::snprintf(text, sizeof text, ms < 10.0 ? "%.2f ms" : "%.0f ms", ms);
    return text;
}

std::string NetworkLineWords(NetworkKind kind, uint32_t baud, const std::string& parityName,
                             std::chrono::microseconds roundTrip)
{
    const std::string settings = std::to_string(baud) + " baud, " + parityName + " parity";
    std::string words =
        kind == NetworkKind::RawBytes
            ? "Raw TCP: the gateway's own baud rate and parity hold; " + settings +
                  " only time the frames."
            : "RFC 2217: the far side was set to " + settings + ", 8 data bits, 1 stop bit.";
    if (roundTrip.count() > 0)
        words += " Round trip " + RoundTripText(roundTrip) + ".";
    return words;
}

std::string NetworkLineWords(const LinePort& port, const SensorSettings& at)
{
    const bool listed = at.baudIndex >= 0 && size_t(at.baudIndex) < BaudRates.size() &&
        at.parityIndex >= 0 && size_t(at.parityIndex) < ParityNames.size();
    if (!port.IsNetwork() || !listed)
        return {};
    return NetworkLineWords(port.NetworkKind(), BaudRates[size_t(at.baudIndex)],
                            ParityNames[size_t(at.parityIndex)], port.RoundTrip());
}
