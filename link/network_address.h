// A serial line reached over the network, named as the port: "rfc2217://HOST:PORT" for a
// server that also sets the far line's baud rate and parity (RFC 2217, ser2net's telnet
// accepter), "tcp://HOST:PORT" for one that passes the bytes only, at the gateway's own
// settings; "socket://" is taken for "tcp://", as pyserial's users write it. One parser for
// the window's port field and the command line's PORT alike.
#pragma once

#include <cstdint>
#include <string>

enum class NetworkKind : uint8_t { ComPortControl, RawBytes };

struct NetworkAddress {
    NetworkKind kind = NetworkKind::RawBytes;
    std::string host;  // a name or an address; an IPv6 one without its brackets
    uint16_t port = 0;
    bool operator==(const NetworkAddress&) const = default;
};

// Whether name has one of the network schemes at all (in any case of letters): such a
// name is never a device's path, so a malformed one is refused with ParseNetworkAddress's
// words rather than looked for under /dev.
bool HasNetworkScheme(const std::string& name);

// Reads name; false with `problem` saying, for the technician, what is wrong with it.
bool ParseNetworkAddress(const std::string& name, NetworkAddress& address, std::string& problem);
