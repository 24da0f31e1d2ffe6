// Who turns a two-wire RS-485 line around: the adapter by itself, or RTS raised while this
// program sends, for RS-232-to-RS-485 converters and boards without automatic direction. The
// technician chooses; the port finds out how it can honour the choice and says which way it
// went, since a driver may take the wish, leave it to the port's own timing, or have no RTS
// line at all.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

enum class LineDirection : uint8_t { Adapter, Rts };

// What the port made of the choice at its last Open.
enum class DirectionWay : uint8_t {
    // The adapter's own direction; RTS is left as the driver has it.
    Adapter,
    // The driver raises RTS while it sends: the kernel's RS-485 mode, RTS_CONTROL_TOGGLE.
    DriverRts,
    // The port raises RTS before each frame and drops it once the frame's last stop bit is on
    // the wire, by the clock: the driver refused to do it.
    TimedRts,
    // RTS was asked for, but the device has no RTS line the program can set (a
    // pseudo-terminal, a driver that refuses the modem lines): the frames go out without it.
    RtsMissing,
};

// One sentence for the technician: which way is in use, or that RTS is not to be had.
const char* DirectionWords(DirectionWay way);

// The command line's and the window's names of a choice: "adapter", "rts".
const char* DirectionName(LineDirection direction);
std::optional<LineDirection> DirectionNamed(const std::string& name);
