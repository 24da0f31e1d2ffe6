// The words name what to check, since the technician at a network port cannot see the
// gateway: its address, its power, its serial port's configuration.
#include "network_failure.h"

// Maps each failure to a fixed sentence; the strings are literals, so the pointer stays valid and
// is never freed.
const char* NetworkFailureWords(NetworkFailure failure)
{
    switch (failure) {
    case NetworkFailure::None:
        return "";
    case NetworkFailure::HostUnknown:
        return "The host name is not known; check its spelling or use its IP address.";
    case NetworkFailure::Refused:
        return "The host refused the connection: nothing serves that port there.";
    case NetworkFailure::Unreachable:
        return "The host cannot be reached from this computer's network.";
    case NetworkFailure::TimedOut:
        return "The host did not answer the connection in time; check that it is on and its "
               "address is right.";
    case NetworkFailure::Interrupted:
        return "The connection was stopped before it was made.";
    case NetworkFailure::Dropped:
        return "The server closed the connection.";
    case NetworkFailure::NoAcknowledgement:
        return "The server did not acknowledge the line settings in time.";
    case NetworkFailure::SettingRefused:
        return "The server refused the line settings.";
    case NetworkFailure::ComPortRefused:
        return "The server does not set the line's baud rate and parity (no RFC 2217); use a "
               "tcp:// name and set them on the gateway.";
    }
    // Reached only by a value outside the named enumerators, such as one cast from a byte, since
    // each named case returns.
    return "";
}
