// One TCP connection as the network port uses it, on the system's sockets (link/posix: BSD
// sockets, link/win32: Winsock), with every wait bounded by a deadline and the ones a user
// may be waiting on ended by the line's interrupt. It knows nothing of telnet or Modbus.
#pragma once

#include "network_failure.h"
#include "port_handle.h"

#include <chrono>
#include <cstdint>
#include <string>

class LineInterrupt;
struct HostAddress;

class TcpConnection {
public:
    using Clock = std::chrono::steady_clock;

    TcpConnection() = default;
    ~TcpConnection() { Close(); }
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;

    // Looks the host up and connects to the first of its addresses that takes the
    // connection, all before deadline; the interrupt ends it at once. On failure says why.
    bool Connect(const std::string& host, uint16_t port, Clock::time_point deadline,
                 const LineInterrupt* interrupt, NetworkFailure& failure);
    bool IsOpen() const { return socket != -1; }
    void Close();

    // Sends all count bytes before deadline; false when the connection broke or the deadline
    // passed, after which the connection is of no further use.
    bool Send(const uint8_t* data, int count, Clock::time_point deadline);
    // What has arrived, at most `most` bytes, waiting until deadline for the first; 0 when
    // the deadline passes or the interrupt is raised, -1 once the peer has closed the
    // connection or it broke.
    int Receive(uint8_t* buffer, int most, Clock::time_point deadline,
                const LineInterrupt* interrupt);
    // Whether the peer has closed the connection, without taking any data.
    bool PeerClosed() const;

    // The round trip the system measured on the connection's handshake, asked right after
    // Connect, where it tells it (Linux); false where it does not.
    bool HandshakeRoundTrip(std::chrono::microseconds& roundTrip) const;

private:
    // The system's sockets made ready for use, once per process (Winsock's start).
    static bool StartSockets();
    // One of the host's addresses tried; true with socket (and event) set.
    bool ConnectTo(const HostAddress& address, Clock::time_point deadline,
                   const LineInterrupt* interrupt, NetworkFailure& failure);

    PortHandle socket = -1;
    // Windows: the event the socket's network events set, waited on beside the interrupt's.
    PortHandle event = -1;
};
