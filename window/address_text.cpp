// Digits only, as the fields take no other keys; pasted text may hold anything.
#include "address_text.h"

#include "main_layout.h"

#include <algorithm>
#include <charconv>

namespace {

std::optional<long long> WholeNumber(std::string_view text)
{
    long long number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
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
