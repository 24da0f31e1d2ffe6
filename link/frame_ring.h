// The line's recent frames for the line monitor: filled by the tap on the line's thread,
// read on the window's. Bounded and allocated once, so keeping it filled costs the line a
// copy and a lock per frame and nothing more, whether or not a monitor is open.
#pragma once

#include "line_tap.h"
#include "rtu_frame.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class FrameRing : public LineTap {
public:
    struct Entry {
        std::chrono::steady_clock::time_point at;
        FrameDirection direction = FrameDirection::Sent;
        uint16_t count = 0;
        uint8_t bytes[kMaxFrameLength];
    };

    explicit FrameRing(int capacity = 1024);

    // On the line's thread. A run longer than a frame keeps its first kMaxFrameLength bytes.
    void Frame(FrameDirection direction, const uint8_t* bytes, int count) override;

    // How many frames have ever gone in: where a reader that wants only what follows starts.
    uint64_t Written() const;

    // Appends the frames from number next on to out and moves next past them. Returns how
    // many of them the ring no longer held, overwritten before they were read.
    uint64_t ReadFrom(uint64_t& next, std::vector<Entry>& out) const;

private:
    const int capacity;
    std::unique_ptr<Entry[]> entries;
    mutable std::mutex mutex;
    uint64_t written = 0;
};
