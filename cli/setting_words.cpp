// Words and numbers for the settings, shared by the text and the JSON output.
#include "setting_words.h"

#include "sensor_profiles.h"

#include <cctype>

unsigned BaudOf(const SensorSettings& line)
{
    return BaudRates.at(static_cast<std::size_t>(line.baudIndex));
}

std::string ParityWord(int parityIndex)
{
    return LowerCase(ParityNames.at(static_cast<std::size_t>(parityIndex)));
}

std::string LowerCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

const std::map<std::string, int>& ParityIndexes()
{
    static const std::map<std::string, int> indexes{{"none", 0}, {"n", 0},   {"even", 1},
                                                    {"e", 1},    {"odd", 2}, {"o", 2}};
    return indexes;
}
