// A host's addresses for a connection, found within the connection's bound: the system's
// resolver cannot be given a deadline, and a dead name server would hold it for many seconds.
#pragma once

#include "network_failure.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class LineInterrupt;

// One address as the system's connect takes it (a sockaddr of `length` bytes).
struct HostAddress {
    int family = 0;
    int length = 0;
    unsigned char bytes[128] = {};
};

// The addresses of host (a name or a numeric IPv4 or IPv6 address) with port; false with
// failure HostUnknown, TimedOut or Interrupted.
bool LookUpHost(const std::string& host, uint16_t port,
                std::chrono::steady_clock::time_point deadline, const LineInterrupt* interrupt,
                std::vector<HostAddress>& addresses, NetworkFailure& failure);
