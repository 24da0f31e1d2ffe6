// When a frame has left the wire. A write returns once the driver has taken the bytes: on
// Windows while they are still in the UART's FIFO or the USB adapter, on a pseudo-terminal
// at once (one may be bridged to a serial server with a wire behind it). A peer hears the
// frame's end no sooner than its start plus its bytes' time on the line, so the waits that
// count from the end of a request count from the later of the two.
#include "wire_time.h"

#include "line_interrupt.h"
#include "serial_port.h"

#include <algorithm>
#include <thread>

unsigned CharacterMicroseconds(uint32_t baud, uint8_t parityCode)
{
    const unsigned bitsPerCharacter = parityCode == 0 ? 10 : 11;
    return static_cast<unsigned>((bitsPerCharacter * 1'000'000ULL + baud - 1) / baud);
}

void SleepUntil(std::chrono::steady_clock::time_point at, const LineInterrupt* interrupt)
{
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(at - std::chrono::steady_clock::now());
    if (left.count() <= 0)
        return;
    if (interrupt != nullptr)
        interrupt->Sleep(static_cast<unsigned>(left.count()));
    else
        std::this_thread::sleep_for(left);
}

void SerialPort::NoteWireTime(Clock::time_point start, int count, bool computedEnd)
{
    const auto onWire = WireEnd(start, count, characterMicroseconds);
    // The one look at the clock after a write; the caller takes it from here too.
    writeReturnedAt = Clock::now();
    lineClearAt = computedEnd ? onWire : std::max(writeReturnedAt, onWire);
}

void SerialPort::HeardLineClearAt(Clock::time_point at)
{
    lineClearAt = std::max(lineClearAt, at);
}

void SerialPort::AwaitLineClear() const
{
    SleepUntil(lineClearAt, interrupt);
}
