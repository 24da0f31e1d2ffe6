// The words are ParityNames' own, so a list that grows is read without a change here.
#include "setting_text.h"

#include "sensor_profiles.h"

#include <algorithm>
#include <cctype>

// Only an exact match counts: 9600 gives the index of 9600 in BaudRates, and a near value such as
// 9601 gives none.
std::optional<int> BaudIndexOf(unsigned baud)
{
    const auto found = std::ranges::find(BaudRates, baud);
    if (found == BaudRates.end())
        return std::nullopt;
    return static_cast<int>(found - BaudRates.begin());
}

const std::map<std::string, int>& ParityIndexes()
{
    // Built once, on the first call. Each word goes in lower case and also under its first letter.
    // When two words share a letter, the later word takes that letter's entry.
    static const std::map<std::string, int> indexes = [] {
        std::map<std::string, int> words;
        for (std::size_t i = 0; i < ParityNames.size(); ++i) {
            const std::string word = LowerCase(ParityNames[i]);
            words[word] = static_cast<int>(i);
            words[word.substr(0, 1)] = static_cast<int>(i);
        }
        return words;
    }();
    return indexes;
}

std::optional<int> ParityIndexOf(const std::string& word)
{
    // The typed text is lowered first, so "E", "e" and "EVEN" all find the same entry.
    const auto found = ParityIndexes().find(LowerCase(word));
    if (found == ParityIndexes().end())
        return std::nullopt;
    return found->second;
}

std::string LowerCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}
