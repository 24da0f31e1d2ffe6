// The connection on BSD sockets: non-blocking from its creation, so every wait is ppoll()'s,
// with the deadline and the interrupt's eventfd beside the socket, as the serial port's are.
#include "tcp_connection.h"

#include "fd_wait.h"
#include "host_lookup.h"
#include "line_interrupt.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

NetworkFailure FailureOf(int error)
{
    switch (error) {
    case ECONNREFUSED:
        return NetworkFailure::Refused;
    case ENETUNREACH:
    case EHOSTUNREACH:
    case ENETDOWN:
    case EHOSTDOWN:
        return NetworkFailure::Unreachable;
    default:
        return NetworkFailure::TimedOut;
    }
}

// One address tried; the socket, connected, or -1 with failure set.
int ConnectedSocket(const HostAddress& address, TcpConnection::Clock::time_point deadline,
                    const LineInterrupt* interrupt, NetworkFailure& failure)
{
    const int fd = ::socket(address.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd == -1) {
        failure = NetworkFailure::Unreachable;
        return -1;
    }
    int error = 0;
    if (connect(fd, reinterpret_cast<const sockaddr*>(address.bytes),
                static_cast<socklen_t>(address.length)) != 0) {
        error = errno;
        if (error == EINPROGRESS) {
            WaitForFd(fd, POLLOUT, deadline, InterruptFd(interrupt));
            socklen_t length = sizeof error;
            pollfd watched{fd, POLLOUT, 0};
            if (poll(&watched, 1, 0) == 1 && watched.revents != 0)
                getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
            else
                error = ETIMEDOUT;
        }
    }
    if (error != 0) {
        close(fd);
        failure = interrupt != nullptr && interrupt->Raised() ? NetworkFailure::Interrupted
                                                              : FailureOf(error);
        return -1;
    }
    // A Modbus request is a handful of bytes: each goes out at once, not after the previous
    // one's acknowledgement.
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

}  // namespace

bool TcpConnection::StartSockets()
{
    return true;
}

bool TcpConnection::ConnectTo(const HostAddress& address, Clock::time_point deadline,
                              const LineInterrupt* interrupt, NetworkFailure& failure)
{
    socket = ConnectedSocket(address, deadline, interrupt, failure);
    return socket != -1;
}

void TcpConnection::Close()
{
    if (socket != -1)
        close(socket);
    socket = -1;
}

bool TcpConnection::Send(const uint8_t* data, int count, Clock::time_point deadline)
{
    int sent = 0;
    while (socket != -1 && sent < count) {
        const ssize_t n =
            send(socket, data + sent, static_cast<size_t>(count - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if ((n < 0 && errno != EAGAIN) || !WaitForFd(socket, POLLOUT, deadline))
            return false;
    }
    return socket != -1;
}

int TcpConnection::Receive(uint8_t* buffer, int most, Clock::time_point deadline,
                           const LineInterrupt* interrupt)
{
    if (socket == -1)
        return -1;
    for (;;) {
        const ssize_t n = recv(socket, buffer, static_cast<size_t>(most), 0);
        if (n > 0)
            return static_cast<int>(n);
        if (n == 0 || (errno != EINTR && errno != EAGAIN))
            return -1;
        // A wait that ends on an error rather than the deadline or the interrupt leaves the
        // error for the peek to meet.
        if (errno == EAGAIN && !WaitForFd(socket, POLLIN, deadline, InterruptFd(interrupt)))
            return PeerClosed() ? -1 : 0;
    }
}

bool TcpConnection::PeerClosed() const
{
    if (socket == -1)
        return true;
    uint8_t byte = 0;
    const ssize_t n = recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR);
}

bool TcpConnection::HandshakeRoundTrip(std::chrono::microseconds& roundTrip) const
{
    tcp_info info{};
    socklen_t length = sizeof info;
    if (socket == -1 || getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 ||
        info.tcpi_rtt == 0)
        return false;
    roundTrip = std::chrono::microseconds(info.tcpi_rtt);
    return true;
}
