// What making a connection is on every system: the host looked up within the bound, then its
// addresses tried in the resolver's order until one takes the connection.
#include "tcp_connection.h"

#include "host_lookup.h"

#include <vector>

bool TcpConnection::Connect(const std::string& host, uint16_t port, Clock::time_point deadline,
                            const LineInterrupt* interrupt, NetworkFailure& failure)
{
    Close();
    if (!StartSockets()) {
        failure = NetworkFailure::Unreachable;
        return false;
    }
    std::vector<HostAddress> addresses;
    if (!LookUpHost(host, port, deadline, interrupt, addresses, failure))
        return false;
    for (const HostAddress& address : addresses) {
        if (ConnectTo(address, deadline, interrupt, failure) ||
            failure == NetworkFailure::Interrupted || Clock::now() >= deadline)
            break;
    }
    return socket != -1;
}
