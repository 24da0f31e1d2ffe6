// The connection on Winsock. WSAEventSelect ties the socket's network events (connected,
// readable, writable, closed) to an event object and makes the socket non-blocking, so each
// wait is one WaitForMultipleObjects on that event beside the line's interrupt, bounded by
// the deadline, as the serial port's overlapped waits are. WSAEnumNetworkEvents resets the
// event and tells the connect's outcome; a recv or send that would block re-arms its event.
#include "tcp_connection.h"

#include "host_lookup.h"
#include "line_interrupt.h"
#include "socket_api.h"

#include <windows.h>

namespace {

using Clock = TcpConnection::Clock;

// Winsock is started once for the process and left running: WSACleanup at exit is not needed.
bool WinsockStarted()
{
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

SOCKET SocketOf(PortHandle handle)
{
    return static_cast<SOCKET>(handle);
}

HANDLE EventOf(PortHandle handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

// Milliseconds left until deadline, rounded up so a wait never ends before it; 0 once past.
DWORD MillisecondsUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<DWORD>(left.count()) : 0;
}

enum class Woken { Network, Deadline, Interrupt };

// Waits for the socket's event, the interrupt's (if any) or the deadline.
Woken AwaitEvent(HANDLE event, const LineInterrupt* interrupt, Clock::time_point deadline)
{
    HANDLE handles[2] = {event, nullptr};
    DWORD count = 1;
    if (interrupt != nullptr && interrupt->Fd() != -1)
        handles[count++] = EventOf(interrupt->Fd());
    const DWORD result = WaitForMultipleObjects(count, handles, FALSE, MillisecondsUntil(deadline));
    if (result == WAIT_OBJECT_0)
        return Woken::Network;
    if (result == WAIT_OBJECT_0 + 1)
        return Woken::Interrupt;
    return Woken::Deadline;
}

NetworkFailure FailureOf(int error)
{
    switch (error) {
    case WSAECONNREFUSED:
        return NetworkFailure::Refused;
    case WSAENETUNREACH:
    case WSAEHOSTUNREACH:
    case WSAENETDOWN:
    case WSAEHOSTDOWN:
        return NetworkFailure::Unreachable;
    default:
        return NetworkFailure::TimedOut;
    }
}

// One address tried, with a new socket and event; true with both kept in the connection's
// handles, or false with failure set and neither left open.
bool ConnectSocket(const HostAddress& address, Clock::time_point deadline,
                   const LineInterrupt* interrupt, PortHandle& socketHandle,
                   PortHandle& eventHandle, NetworkFailure& failure)
{
    const SOCKET s = ::socket(address.family, SOCK_STREAM, IPPROTO_TCP);
    const WSAEVENT event = s != INVALID_SOCKET ? WSACreateEvent() : WSA_INVALID_EVENT;
    int error = WSAENETDOWN;
    Woken woken = Woken::Network;
    if (event != WSA_INVALID_EVENT &&
        WSAEventSelect(s, event, FD_CONNECT | FD_READ | FD_WRITE | FD_CLOSE) == 0) {
        if (connect(s, reinterpret_cast<const sockaddr*>(address.bytes), address.length) == 0) {
            error = 0;
        } else if (WSAGetLastError() == WSAEWOULDBLOCK) {
            error = WSAETIMEDOUT;
            // Only FD_CONNECT tells the outcome; the others cannot come before it.
            while ((woken = AwaitEvent(event, interrupt, deadline)) == Woken::Network) {
                WSANETWORKEVENTS events{};
                if (WSAEnumNetworkEvents(s, event, &events) != 0)
                    break;
                if (events.lNetworkEvents & FD_CONNECT) {
                    error = events.iErrorCode[FD_CONNECT_BIT];
                    break;
                }
            }
        } else {
            error = WSAGetLastError();
        }
    }
    if (error != 0) {
        if (event != WSA_INVALID_EVENT)
            WSACloseEvent(event);
        if (s != INVALID_SOCKET)
            closesocket(s);
        failure = woken == Woken::Interrupt ? NetworkFailure::Interrupted : FailureOf(error);
        return false;
    }
    // A Modbus request is a handful of bytes: each goes out at once, not after the previous
    // one's acknowledgement.
    const BOOL on = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    socketHandle = static_cast<PortHandle>(s);
    eventHandle = reinterpret_cast<PortHandle>(event);
    return true;
}

}  // namespace

bool TcpConnection::StartSockets()
{
    return WinsockStarted();
}

bool TcpConnection::ConnectTo(const HostAddress& address, Clock::time_point deadline,
                              const LineInterrupt* interrupt, NetworkFailure& failure)
{
    return ConnectSocket(address, deadline, interrupt, socket, event, failure);
}

void TcpConnection::Close()
{
    if (socket != -1)
        closesocket(SocketOf(socket));
    if (event != -1)
        WSACloseEvent(EventOf(event));
    socket = event = -1;
}

bool TcpConnection::Send(const uint8_t* data, int count, Clock::time_point deadline)
{
    int sent = 0;
    while (socket != -1 && sent < count) {
        const int n =
            send(SocketOf(socket), reinterpret_cast<const char*>(data + sent), count - sent, 0);
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n == 0 || WSAGetLastError() != WSAEWOULDBLOCK)
            return false;
        // FD_WRITE comes once the send buffer has room again.
        if (AwaitEvent(EventOf(event), nullptr, deadline) != Woken::Network)
            return false;
        WSANETWORKEVENTS events{};
        WSAEnumNetworkEvents(SocketOf(socket), EventOf(event), &events);
    }
    return socket != -1;
}

int TcpConnection::Receive(uint8_t* buffer, int most, Clock::time_point deadline,
                           const LineInterrupt* interrupt)
{
    if (socket == -1)
        return -1;
    for (;;) {
        const int n = recv(SocketOf(socket), reinterpret_cast<char*>(buffer), most, 0);
        if (n > 0)
            return n;
        if (n == 0 || WSAGetLastError() != WSAEWOULDBLOCK)
            return -1;
        if (AwaitEvent(EventOf(event), interrupt, deadline) != Woken::Network)
            return PeerClosed() ? -1 : 0;
        // Resets the event; a closing peer shows in the next recv as 0.
        WSANETWORKEVENTS events{};
        WSAEnumNetworkEvents(SocketOf(socket), EventOf(event), &events);
    }
}

bool TcpConnection::PeerClosed() const
{
    if (socket == -1)
        return true;
    char byte = 0;
    const int n = recv(SocketOf(socket), &byte, 1, MSG_PEEK);
    return n == 0 || (n < 0 && WSAGetLastError() != WSAEWOULDBLOCK);
}

// Windows tells its round trip only through SIO_TCP_INFO, from Windows 10 1703 on; the
// connection's own time serves everywhere instead.
bool TcpConnection::HandshakeRoundTrip(std::chrono::microseconds&) const
{
    return false;
}
