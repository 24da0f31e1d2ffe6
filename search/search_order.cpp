// Likeliest settings first, so a sensor left at its defaults or a common setting turns up in
// seconds rather than at the end of a sweep of minutes.
#include "search_order.h"

#include "sensor_profiles.h"

#include <algorithm>

namespace {

const std::vector<int> BaudOrder{3, 4, 5, 2, 1, 0};  // 9600, 19200, 38400, 4800, 2400, 1200
const std::vector<int> ParityOrder{1, 0, 2};         // Even, None, Odd
constexpr int FirstAddress = 1;
constexpr int LastAddress = 247;
constexpr int ReadRequestBytes = 8;

int BitsPerCharacter(int parityIndex)
{
    return 1 + 8 + (parityIndex == 0 ? 0 : 1) + 1;  // start, data, parity, stop
}

bool Valid(const SensorSettings& guess)
{
    return guess.baudIndex >= 0 && guess.baudIndex < static_cast<int>(BaudRates.size()) &&
        guess.parityIndex >= 0 && guess.parityIndex < static_cast<int>(ParityNames.size()) &&
        guess.address >= FirstAddress && guess.address <= LastAddress;
}

bool Allows(const std::vector<int>& list, int value)
{
    return list.empty() || std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

bool SearchSpace::Contains(const SensorSettings& guess) const
{
    return Allows(baudIndexes, guess.baudIndex) && Allows(parityIndexes, guess.parityIndex) &&
        Allows(addresses, guess.address);
}

const std::vector<int>& BaudSearchOrder()
{
    return BaudOrder;
}

const std::vector<int>& ParitySearchOrder()
{
    return ParityOrder;
}

std::vector<SensorSettings> SearchOrder(const SensorSettings& current, const SearchSpace& space)
{
    std::vector<SensorSettings> order;
    order.reserve(BaudOrder.size() * ParityOrder.size() * LastAddress);
    const auto add = [&order](const SensorSettings& guess) {
        if (std::find(order.begin(), order.end(), guess) == order.end())
            order.push_back(guess);
    };
    if (Valid(current))
        order.push_back(current);
    for (int baud : BaudOrder) {
        for (int parity : ParityOrder) {
            add({LastAddress, baud, parity});
            add({FirstAddress, baud, parity});
        }
    }
    // The first part holds at most 37 guesses, so the look-up above stays cheap; here only the
    // current settings can repeat.
    for (int baud : BaudOrder) {
        for (int parity : ParityOrder) {
            for (int address = FirstAddress + 1; address < LastAddress; ++address) {
                const SensorSettings guess{address, baud, parity};
                if (!(Valid(current) && guess == current))
                    order.push_back(guess);
            }
        }
    }
    if (!space.Whole())
        std::erase_if(order, [&space](const SensorSettings& guess) { return !space.Contains(guess); });
    return order;
}

double ProbeSeconds(const SensorSettings& guess, unsigned answerMilliseconds)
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
