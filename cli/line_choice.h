// The line settings a command works with, held as the window's lists hold them (list
// indexes into BaudRates and ParityNames), so the cycle reads them exactly as it reads the
// window's selections.
#pragma once

#include <map>
#include <string>

struct LineChoice {
    int baudIndex = 3;    // 9600, the window's start value
    int parityIndex = 1;  // Even
    int address = 247;
    bool operator==(const LineChoice&) const = default;
};

// The baud rate of an index, as a number.
unsigned BaudOf(const LineChoice& line);

// The parity as the command line spells it: "none", "even" or "odd".
std::string ParityWord(int parityIndex);

// ASCII letters in lower case; the command line takes settings in either case.
std::string LowerCase(std::string text);

// Parity words and letters as the command line takes them (lower case), to list indexes.
const std::map<std::string, int>& ParityIndexes();
