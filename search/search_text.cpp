// Texts of the search. The measurements are formatted as the poll formats them, with the
// poll's wide spacing closed up so a found device fits on one line.
#include "search_text.h"

#include "network_address.h"
#include "port_failure.h"
#include "sensor_profiles.h"
#include "sensor_search.h"

#include <algorithm>
#include <functional>
#include <sstream>
#include <vector>

namespace {

// Gives "9600 baud, Even parity" and the like; the indexes must lie within BaudRates and
// ParityNames, as nothing here checks them.
std::string Settings(int baudIndex, int parityIndex)
{
    return std::to_string(BaudRates[baudIndex]) + " baud, " + ParityNames[parityIndex] + " parity";
}

std::string SingleSpaced(const std::string& text)
{
    // Stream extraction splits on any run of whitespace and drops it at both ends, so "  21.500
    // 1.000 " becomes "21.500 1.000"; blank input gives "".
    std::istringstream words(text);
    std::string word;
    std::string line;
    while (words >> word)
        line += (line.empty() ? "" : " ") + word;
    return line;
}

// "a", "a and b", "a, b and c".
std::string Enumeration(const std::vector<std::string>& items)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    return text;
}

// Runs of consecutive addresses as "1 to 20".
std::string AddressesTried(std::vector<int> addresses)
{
    // An empty list stands for the whole address range, as in SearchSpace.
    if (addresses.empty())
        return "addresses 1 to 247";
    std::sort(addresses.begin(), addresses.end());
    std::vector<std::string> runs;
    for (std::size_t i = 0; i < addresses.size();) {
        std::size_t end = i + 1;
        // Extends the run while each address is one more than the one before; i then jumps past
        // the run, so every address is visited once.
        while (end < addresses.size() && addresses[end] == addresses[end - 1] + 1)
            ++end;
        runs.push_back(std::to_string(addresses[i]) +
                       (end - i > 1 ? " to " + std::to_string(addresses[end - 1]) : ""));
        i = end;
    }
    // Example: {9, 1, 2, 3, 10, 5} sorts to 1 2 3 5 9 10 and reads "addresses 1 to 3, 5 and 9 to
    // 10"; "address" is singular only for exactly one entry.
    return (addresses.size() == 1 ? "address " : "addresses ") + Enumeration(runs);
}

// The baud rates or parities tried, in the order they were tried.
std::string Tried(const std::vector<int>& order, const std::vector<int>& chosen,
                  const std::function<std::string(int)>& word)
{
    std::vector<std::string> words;
    // Walking the search order, not `chosen`, keeps the order the search tried them in; an empty
    // `chosen` lets every index through.
    for (int index : order) {
        if (chosen.empty() || std::find(chosen.begin(), chosen.end(), index) != chosen.end())
            words.push_back(word(index));
    }
    return Enumeration(words);
}

}  // namespace

std::string DeviceText(int address, int baudIndex, int parityIndex, int profile,
                       const MeasurementSlots& slots, int answered)
{
    std::string text =
        "Address " + std::to_string(address) + ", " + Settings(baudIndex, parityIndex);
    // Profile 0, set when neither profile's reads succeed, has no measurements to show.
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

std::string SearchEndText(SearchEnd end, const SearchSettings& settings,
                          const std::string& failureReason)
{
    switch (end) {
    case SearchEnd::Found:
        return "";
    case SearchEnd::Stopped:
        return "Search stopped.";
    case SearchEnd::PortGone:
        // Only a network line is given the failure reason; a local port that vanished gets the
        // fixed sentence.
        if (HasNetworkScheme(settings.path))
            return "The line at \"" + settings.path + "\" was lost. " + failureReason;
        return "The port went away.";
    case SearchEnd::OpenFailed:
        return CannotOpenText(settings.path) + ". " + failureReason;
    case SearchEnd::NothingFound:
        break;
    }
    // NothingFound falls through to here, naming only what the possibly narrowed space covered.
    const SearchSpace& space = settings.space;
    return "No sensor answered. Tried " + AddressesTried(space.addresses) + " at " +
        Tried(BaudSearchOrder(), space.baudIndexes,
              [](int i) { return std::to_string(BaudRates[i]); }) +
        " baud with " +
        Tried(ParitySearchOrder(), space.parityIndexes, [](int i) { return ParityNames[i]; }) +
        " parity, reading input registers 100 and then 0, each allowed " +
        std::to_string(settings.answerMilliseconds) +
        " ms to answer. Check the wiring and the sensor's power supply, try the A and B wires "
        "swapped, or allow a longer answer time.";
}
