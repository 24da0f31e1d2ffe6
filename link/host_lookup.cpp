// getaddrinfo is the same call on both systems; only its header differs (socket_api.h). It
// runs on a thread of its own, and what it finds is copied out before the thread ends, so an
// abandoned lookup frees its own list.
#include "host_lookup.h"

#include "bounded_call.h"
#include "line_interrupt.h"
#include "socket_api.h"

#include <cstring>
#include <memory>

namespace {

struct Lookup {
    std::string host;
    std::string service;
    bool found = false;
    std::vector<HostAddress> addresses;
};

void Resolve(Lookup& lookup)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* list = nullptr;
    if (getaddrinfo(lookup.host.c_str(), lookup.service.c_str(), &hints, &list) != 0)
        return;
    for (const addrinfo* entry = list; entry != nullptr; entry = entry->ai_next) {
        HostAddress address;
        if (entry->ai_addrlen > sizeof address.bytes)
            continue;
        address.family = entry->ai_family;
        address.length = static_cast<int>(entry->ai_addrlen);
        std::memcpy(address.bytes, entry->ai_addr, entry->ai_addrlen);
        lookup.addresses.push_back(address);
    }
    freeaddrinfo(list);
    lookup.found = !lookup.addresses.empty();
}

}  // namespace

bool LookUpHost(const std::string& host, uint16_t port,
                std::chrono::steady_clock::time_point deadline, const LineInterrupt* interrupt,
                std::vector<HostAddress>& addresses, NetworkFailure& failure)
{
    auto lookup = std::make_shared<Lookup>();
    lookup->host = host;
    lookup->service = std::to_string(port);
    if (!RunBounded([lookup] { Resolve(*lookup); }, deadline, interrupt)) {
        failure = interrupt != nullptr && interrupt->Raised() ? NetworkFailure::Interrupted
                                                              : NetworkFailure::TimedOut;
        return false;
    }
    if (!lookup->found) {
        failure = NetworkFailure::HostUnknown;
        return false;
    }
    addresses = std::move(lookup->addresses);
    return true;
}
