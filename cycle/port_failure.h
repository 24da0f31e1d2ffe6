// Why a port could not be used, in words a technician can act on: the "Error" box of a
// parameter change shows it beside its fixed text.
#pragma once

#include <string>

class LinePort;

// The text of the "Error" box, naming the device path or the network name between double
// quotes.
std::string CannotOpenText(const std::string& path);

// The reason of a failed Open, from the errno SerialPort::OpenError keeps, or the refusal of the
// system console.
std::string OpenFailureReason(int error);
// The reason of the port's last failed Open: the serial device's as above, or why the line
// over the network could not be reached.
std::string OpenFailureReason(const LinePort& port);
// Why the port could not be used: the reason of its failed Open where it failed to open,
// otherwise why it took no line settings (a server that refused or never acknowledged one).
std::string PortFailureReason(const LinePort& port);

// Why the system console is refused.
inline constexpr const char* SystemConsoleReason =
    "This port is the system console: the kernel writes its messages there, and a sensor's "
    "frames and line settings would disturb it.";

// The reason when the device opened but took no line settings.
inline constexpr const char* ConfigureFailureReason = "The device refused the line settings.";

// The reason when the current baud rate or parity list has no valid selection.
inline constexpr const char* NoSelectionReason =
    "No baud rate or parity is selected under Current Parameters.";
