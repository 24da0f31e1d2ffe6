// A two-wire RS-485 transceiver whose receiver stays on while it sends hands the master back
// every byte of its request before the slave's reply. Nothing tells such an adapter from
// another, so every request is looked for in what comes back, and only a whole, exact and
// timely copy is dropped: a function 16 reply begins with its request's first six bytes.
#include "modbus_master.h"

#include <algorithm>

bool ModbusRtuMaster::SendRequest(int length, std::chrono::milliseconds firstByteWithin)
{
    // What is already waiting answers no part of this request: the rest of an exception reply
    // read only to its function byte, a reply that came too late. Left there, it would stand
    // before the echo, which then no longer starts what comes back. After a failure more of it
    // may be on its way, so the line must first fall quiet for a frame gap (3.5 characters);
    // after a success nothing is waited for, and the clock is not asked. A failure here is the
    // write's to find.
    const bool waits = failedBefore;
    const std::chrono::microseconds gap = waits ? port.CharacterTime() * 7 / 2
                                                : std::chrono::microseconds{0};
    failedBefore = false;
    inputStart = inputEnd = heldEnd = 0;
    port.AwaitSilence(gap, waits ? Clock::now() : Clock::time_point{});
    if (!SendFrame(length))
        return false;
    DropEcho(length, firstByteWithin);
    return true;
}

bool ModbusRtuMaster::FetchInput(const PortTimeouts& limits)
{
    // Full only after a long run of noise: what has been taken makes room.
    if (inputEnd == static_cast<int>(sizeof input)) {
        std::copy(input + inputStart, input + inputEnd, input);
        heldEnd = std::max(0, heldEnd - inputStart);
        inputEnd -= inputStart;
        inputStart = 0;
    }
    const int got =
        port.ReadArrived(input + inputEnd, static_cast<int>(sizeof input) - inputEnd, limits);
    inputEnd += got;
    return got > 0;
}

bool ModbusRtuMaster::FetchReplyInput()
{
    PortTimeouts limits = port.Timeouts();
    if (firstReadWaited.count() != 0) {
        const auto waited = static_cast<unsigned>(firstReadWaited.count());
        limits.readTotalConstant = std::max(
            1u, limits.readTotalConstant - std::min(waited, limits.readTotalConstant));
        firstReadWaited = std::chrono::milliseconds{0};
    }
    return FetchInput(limits);
}

void ModbusRtuMaster::DropEcho(int length, std::chrono::milliseconds firstByteWithin)
{
    firstReadWaited = std::chrono::milliseconds{0};
    if (length > kMaxCheckedLength + 2)
        return;
    const auto lineClearAt = port.LineClearAt();
    const auto wholeBy = lineClearAt + EchoMargin;
    const auto firstBy = std::min(wholeBy, lineClearAt + firstByteWithin);
    PortTimeouts limits = port.Timeouts();
    limits.readTotalMultiplier = 0;
    bool same = true;
    Clock::time_point waitBegan{};
    while (same && heldEnd < length) {
        // Bytes the port has already handed over are taken without a wait, so the clock is
        // not asked. Before the first, the write's own look at it serves, unless the tap has
        // taken time since.
        if (heldEnd == inputEnd) {
            const auto now =
                heldEnd == 0 && tap == nullptr ? port.WriteReturnedAt() : Clock::now();
            if (heldEnd == 0)
                waitBegan = now;
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                (heldEnd == 0 ? firstBy : wholeBy) - now);
            // Bytes already in are taken even when the check comes late; 0 would let a
            // Windows driver wait for ever.
            limits.readTotalConstant = static_cast<unsigned>(std::max<long long>(left.count(), 1));
            if (!FetchInput(limits))
                break;
        }
        same = input[heldEnd] == txBuffer[heldEnd];
        ++heldEnd;
    }
    // Nothing came: the wait for the echo was the first part of the wait for the reply, which
    // must not fail later than it would without an echo check.
    if (heldEnd == 0 && waitBegan != Clock::time_point{})
        firstReadWaited = std::chrono::ceil<std::chrono::milliseconds>(Clock::now() - waitBegan);
    if (!same || heldEnd < length)
        return;
    inputStart = heldEnd;
    // The slave heard the request's end no earlier than the master heard its echo's.
    port.HeardLineClearAt(Clock::now());
    diagnosis.echoed = true;
    if (tap != nullptr)
        tap->Frame(FrameDirection::Echo, txBuffer.get(), length);
}
