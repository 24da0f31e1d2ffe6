// One lock guards the ring: the line's thread holds it for one copy of at most 256 bytes, so
// the window's reads never hold up a transaction for longer than that.
#include "frame_ring.h"

#include <algorithm>

FrameRing::FrameRing(int capacity)
    : capacity(std::max(1, capacity))
    , entries(std::make_unique<Entry[]>(static_cast<size_t>(this->capacity)))
{
}

void FrameRing::Frame(FrameDirection direction, const uint8_t* bytes, int count)
{
    const auto at = std::chrono::steady_clock::now();
    const int kept = std::clamp(count, 0, kMaxFrameLength);
    std::lock_guard lock(mutex);
    Entry& entry = entries[written % static_cast<uint64_t>(capacity)];
    entry.at = at;
    entry.direction = direction;
    entry.count = static_cast<uint16_t>(kept);
    std::copy_n(bytes, kept, entry.bytes);
    ++written;
}

uint64_t FrameRing::Written() const
{
    std::lock_guard lock(mutex);
    return written;
}

uint64_t FrameRing::ReadFrom(uint64_t& next, std::vector<Entry>& out) const
{
    std::lock_guard lock(mutex);
    const uint64_t oldest = written > static_cast<uint64_t>(capacity) ? written - capacity : 0;
    const uint64_t lost = next < oldest ? oldest - next : 0;
    for (next = std::max(next, oldest); next < written; ++next)
        out.push_back(entries[next % static_cast<uint64_t>(capacity)]);
    return lost;
}
