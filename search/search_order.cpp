// Likeliest settings first, so a sensor left at its defaults or a common setting turns up in
// seconds rather than at the end of a sweep of minutes.
#include "search_order.h"

#include "sensor_profiles.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<int, 6> BaudOrder{3, 4, 5, 2, 1, 0};  // 9600, 19200, 38400, 4800, 2400, 1200
constexpr std::array<int, 3> ParityOrder{1, 0, 2};         // Even, None, Odd
constexpr int FirstAddress = 1;
constexpr int LastAddress = 247;
constexpr int ReadRequestBytes = 8;

int BitsPerCharacter(int parityIndex)
{
    return 1 + 8 + (parityIndex == 0 ? 0 : 1) + 1;  // start, data, parity, stop
}

bool Valid(const LineGuess& guess)
{
    return guess.baudIndex >= 0 && guess.baudIndex < static_cast<int>(BaudRates.size()) &&
        guess.parityIndex >= 0 && guess.parityIndex < static_cast<int>(ParityNames.size()) &&
        guess.address >= FirstAddress && guess.address <= LastAddress;
}

}  // namespace

std::vector<LineGuess> SearchOrder(const LineGuess& current)
{
    std::vector<LineGuess> order;
    order.reserve(BaudOrder.size() * ParityOrder.size() * LastAddress);
    const auto add = [&order](const LineGuess& guess) {
        if (std::find(order.begin(), order.end(), guess) == order.end())
            order.push_back(guess);
    };
    if (Valid(current))
        order.push_back(current);
    for (int baud : BaudOrder) {
        for (int parity : ParityOrder) {
            add({baud, parity, LastAddress});
            add({baud, parity, FirstAddress});
        }
    }
    // The first part holds at most 37 guesses, so the look-up above stays cheap; here only the
    // current settings can repeat.
    for (int baud : BaudOrder) {
        for (int parity : ParityOrder) {
            for (int address = FirstAddress + 1; address < LastAddress; ++address) {
                const LineGuess guess{baud, parity, address};
                if (!(Valid(current) && guess == current))
                    order.push_back(guess);
            }
        }
    }
    return order;
}

double ProbeSeconds(const LineGuess& guess, unsigned answerMilliseconds)
{
    const double wire =
        static_cast<double>(ReadRequestBytes * BitsPerCharacter(guess.parityIndex)) /
        BaudRates[guess.baudIndex];
    return wire + answerMilliseconds / 1000.0;
}

std::chrono::microseconds FrameGap(int baudIndex, int parityIndex)
{
    constexpr long long FixedGapMicroseconds = 1750;
    const uint32_t baud = BaudRates[baudIndex];
    if (baud > 19200)
        return std::chrono::microseconds(FixedGapMicroseconds);
    // Rounded up, so the gap is never shorter than 3.5 characters.
    const long long bits = 7LL * BitsPerCharacter(parityIndex);  // 3.5 characters, doubled
    return std::chrono::microseconds((bits * 1'000'000 + 2LL * baud - 1) / (2LL * baud));
}
