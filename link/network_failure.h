// Why a line over the network could not be used, as a code the port keeps and the words the
// technician reads: a gateway that is switched off, a name mistyped and a server that ignores
// the line's settings call for different things to check.
#pragma once

#include <cstdint>

enum class NetworkFailure : uint8_t {
    None,
    HostUnknown,        // the name lookup found no such host
    Refused,            // the host answered, but nothing listens on the port
    Unreachable,        // no route to the host or its network
    TimedOut,           // nothing answered the connection within its bound
    Interrupted,        // stopped or closed while connecting
    Dropped,            // the server hung up, or the connection broke
    NoAcknowledgement,  // the server did not acknowledge a line setting in time
    SettingRefused,     // the server answered a line setting with another value
    ComPortRefused,     // the server will not set the line at all (telnet without COM-PORT)
};

// One or two sentences for the technician; "" for None.
const char* NetworkFailureWords(NetworkFailure failure);
