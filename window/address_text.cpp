// Digits only, as the fields take no other keys; pasted text may hold anything.
#include "address_text.h"

#include "decimal_text.h"
#include "main_layout.h"

#include <algorithm>

namespace {

// A minus is let through, as a paste may bring one: the number still reads as typed.
std::optional<long long> WholeNumber(std::string_view text)
{
    const DecimalText read = ReadDecimal(text, true);
    if (read.kind != DecimalText::Kind::Number)
        return std::nullopt;
    return read.value;
}

}  // namespace

int AddressRead(std::string_view text)
{
    const std::optional<long long> number = WholeNumber(text);
    if (!number)
        return FirstAddress;
    // Far beyond any address, a typed number still reads as typed in the low byte the line
    // takes, only without overflowing.
    return static_cast<int>(std::clamp<long long>(*number, -65536, 65535));
}

std::optional<int> AddressSettled(std::string_view text)
{
    const std::optional<long long> number = WholeNumber(text);
    if (!number)
        return std::nullopt;
    return static_cast<int>(std::clamp<long long>(*number, FirstAddress, LastAddress));
}
