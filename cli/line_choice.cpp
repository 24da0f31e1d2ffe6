// Words and numbers for the settings, shared by the text and the JSON output.
#include "line_choice.h"

#include "sensor_profiles.h"

#include <cctype>

unsigned BaudOf(const LineChoice& line)
{
    return BaudRates.at(static_cast<std::size_t>(line.baudIndex));
}

std::string ParityWord(int parityIndex)
{
    std::string word = ParityNames.at(static_cast<std::size_t>(parityIndex));
    for (char& c : word)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word;
}
