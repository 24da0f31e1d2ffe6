// A listener to every frame the master puts on the line and every run of bytes it reads
// back, for the command line's frame dump. The master calls it on the line's own thread,
// after the bytes have gone out or have been read, so listening changes nothing on the wire.
#pragma once

#include <cstdint>

// Echo: the request just sent, handed back whole by an adapter that hears itself; dropped.
enum class FrameDirection : uint8_t { Sent, Received, Echo };

class LineTap {
public:
    virtual ~LineTap() = default;
    // Received bytes come in two runs per reply at most: those dropped before the slave's
    // address, then the reply as far as it was read.
    virtual void Frame(FrameDirection direction, const uint8_t* bytes, int count) = 0;
};
