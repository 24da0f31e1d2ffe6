// Words and numbers for the settings, shared by the text and the JSON output.
#include "setting_words.h"

#include "sensor_profiles.h"
#include "setting_text.h"

unsigned BaudOf(const SensorSettings& line)
{
    return BaudRates.at(static_cast<std::size_t>(line.baudIndex));
}

std::string ParityWord(int parityIndex)
{
    return LowerCase(ParityNames.at(static_cast<std::size_t>(parityIndex)));
}
