// The baud rate and parity as a technician types them, read once for every place that takes
// them (the command line's options and the window's start-up options): a baud rate is one of
// the list's numbers, a parity a word or its letter in any case.
#pragma once

#include <map>
#include <optional>
#include <string>

// The index in BaudRates of baud, none when the list does not hold it.
std::optional<int> BaudIndexOf(unsigned baud);

// Parity words and letters in lower case ("none", "n", "even", ...), to list indexes: the
// table the command line's option checks against.
const std::map<std::string, int>& ParityIndexes();

// The index in ParityNames of a parity word or letter in any case, none for anything else.
std::optional<int> ParityIndexOf(const std::string& word);

// ASCII letters in lower case.
std::string LowerCase(std::string text);
