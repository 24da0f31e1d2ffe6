// A two-wire RS-485 transceiver whose receiver stays on while it sends hands the master back
// every byte of its request before the slave's reply. Nothing tells such an adapter from
// another, so every request is looked for in what comes back, and only a whole, exact and
// timely copy is dropped: a function 16 reply begins with its request's first six bytes.
#include "modbus_master.h"

#include <algorithm>

bool MyRs232Port::SendRequest(int length, std::chrono::milliseconds firstByteWithin)
{
    // What is already waiting answers no part of this request: the rest of an exception reply
    // read only to its function byte, a reply that came too late. Left there, it would stand
    // before the echo, which then no longer starts what comes back. After a failure more of it
    // may be on its way, so the line must first fall quiet for a frame gap (3.5 characters);
    // after a success nothing is waited for. A failure here is the write's to find.
    const std::chrono::microseconds gap(failedBefore ? characterMicroseconds * 7 / 2 : 0);
    failedBefore = false;
    AwaitSilence(gap, std::chrono::steady_clock::now());
    if (!SendFrame(length))
        return false;
    DropEcho(length, firstByteWithin);
    return true;
}

void MyRs232Port::DropEcho(int length, std::chrono::milliseconds firstByteWithin)
{
    heldStart = heldEnd = 0;
    firstReadWaited = std::chrono::milliseconds{0};
    if (length > static_cast<int>(sizeof held))
        return;
    const auto wholeBy = LineClearAt() + EchoMargin;
    const auto firstBy = std::min(wholeBy, LineClearAt() + firstByteWithin);
    const Timeouts configured = timeouts;
    timeouts.readTotalMultiplier = 0;
    bool same = true;
    const uint8_t* ahead = nullptr;
    std::chrono::steady_clock::time_point waitBegan{};
    while (same && heldEnd < length) {
        // A byte the port has read ahead is taken without a wait, so the clock is not asked.
        if (ReadAhead(ahead) == 0) {
            const auto now = std::chrono::steady_clock::now();
            if (heldEnd == 0)
                waitBegan = now;
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                (heldEnd == 0 ? firstBy : wholeBy) - now);
            // Bytes already in are taken even when the check comes late; 0 would let a
            // Windows driver wait for ever.
            timeouts.readTotalConstant =
                static_cast<unsigned>(std::max<long long>(left.count(), 1));
        }
        if (!Read(&held[heldEnd], 1))
            break;
        same = held[heldEnd] == txBuffer[heldEnd];
        ++heldEnd;
    }
    timeouts = configured;
    // Nothing came: the wait for the echo was the first part of the wait for the reply, which
    // must not fail later than it would without an echo check.
    if (heldEnd == 0 && waitBegan != std::chrono::steady_clock::time_point{})
        firstReadWaited = std::chrono::ceil<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - waitBegan);
    if (!same || heldEnd < length)
        return;
    heldEnd = 0;
    // The slave heard the request's end no earlier than the master heard its echo's.
    lineClearAt = std::max(lineClearAt, std::chrono::steady_clock::now());
    diagnosis.echoed = true;
    if (tap != nullptr)
        tap->Frame(FrameDirection::Echo, txBuffer.get(), length);
}

bool MyRs232Port::ReadByte(uint8_t& byte)
{
    if (heldStart < heldEnd) {
        byte = held[heldStart++];
        return true;
    }
    if (firstReadWaited.count() == 0)
        return Read(&byte, 1);
    const Timeouts configured = timeouts;
    const auto waited = static_cast<unsigned>(firstReadWaited.count());
    timeouts.readTotalConstant = std::max(1u, configured.readTotalConstant -
                                                  std::min(waited, configured.readTotalConstant));
    firstReadWaited = std::chrono::milliseconds{0};
    const bool ok = Read(&byte, 1);
    timeouts = configured;
    return ok;
}
