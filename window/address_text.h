// The address fields' number, read from their text each time it is needed, for a window
// whose field holds whatever was typed until it loses the focus (the Win32 one; Qt's spin
// box refuses out-of-range keystrokes itself).
#pragma once

#include <optional>
#include <string_view>

// What the cycle reads: the typed number, even outside 1 to 247; an empty text, or one that
// is not a whole number, reads as 1.
int AddressRead(std::string_view text);
// What the field shows once it loses the focus: a number outside 1 to 247 moves to the
// nearer bound; nothing when the text is not a number, which stays as typed.
std::optional<int> AddressSettled(std::string_view text);
