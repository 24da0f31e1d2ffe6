// Texts of the search. The measurements are formatted as the poll formats them, with the
// poll's wide spacing closed up so a found device fits on one line.
#include "search_text.h"

#include "port_failure.h"
#include "sensor_profiles.h"
#include "sensor_search.h"

#include <sstream>

namespace {

std::string Settings(int baudIndex, int parityIndex)
{
    return std::to_string(BaudRates[baudIndex]) + " baud, " + ParityNames[parityIndex] + " parity";
}

std::string SingleSpaced(const std::string& text)
{
    std::istringstream words(text);
    std::string word;
    std::string line;
    while (words >> word)
        line += (line.empty() ? "" : " ") + word;
    return line;
}

}  // namespace

std::string DeviceText(int address, int baudIndex, int parityIndex, int profile,
                       const MeasurementSlots& slots, int answered)
{
    std::string text =
        "Address " + std::to_string(address) + ", " + Settings(baudIndex, parityIndex);
    if (profile != 1 && profile != 2)
        return text + ", profile unknown";
    const std::string values =
        MeasurementText(static_cast<uint8_t>(profile), slots, answered, LocaleDecimalSeparator());
    return text + ", profile " + std::to_string(profile) + ": " + SingleSpaced(values);
}

std::string SeveralDevicesText(int address, int baudIndex, int parityIndex)
{
    return Settings(baudIndex, parityIndex) + ": several devices answer at address " +
        std::to_string(address);
}

std::string SearchEndText(SearchEnd end, const SearchSettings& settings, int openError)
{
    switch (end) {
    case SearchEnd::Found:
        return "";
    case SearchEnd::Stopped:
        return "Search stopped.";
    case SearchEnd::PortGone:
        return "The port went away.";
    case SearchEnd::OpenFailed:
        return "Can not open serial port \"" + settings.path + "\". " +
            OpenFailureReason(openError);
    case SearchEnd::NothingFound:
        break;
    }
    return "No sensor answered. Tried addresses 1 to 247 at 9600, 19200, 38400, 4800, 2400 and "
           "1200 baud with Even, None and Odd parity, reading input registers 100 and then 0, "
           "each allowed " +
        std::to_string(settings.answerMilliseconds) +
        " ms to answer. Check the wiring and the sensor's power supply, try the A and B wires "
        "swapped, or allow a longer answer time.";
}
