// One thread polls the listener, the client and an eventfd that ends it, so the destructor
// never waits on a blocked accept or read.
#include "scripted_tcp_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

bool NeverAnswer(const ScriptedTcpServer::Bytes&, ScriptedTcpServer::Bytes&)
{
    return true;
}
bool HangUpOnData(const ScriptedTcpServer::Bytes&, ScriptedTcpServer::Bytes&)
{
    return false;
}

ScriptedTcpServer::ScriptedTcpServer(Script script)
    : script(std::move(script))
{
}

ScriptedTcpServer::~ScriptedTcpServer()
{
    // The thread exists only after a successful Start; writing to the eventfd makes poll report
    // the wake descriptor, so Serve leaves its loop and the join returns.
    if (thread.joinable()) {
        const uint64_t one = 1;
        (void)!write(wake, &one, sizeof one);
        thread.join();
    }
    if (listener != -1)
        close(listener);
    if (wake != -1)
        close(wake);
}

bool ScriptedTcpServer::Start()
{
    listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    wake = eventfd(0, EFD_CLOEXEC);
    if (listener == -1 || wake == -1)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The zeroed sin_port is port 0, so bind picks a free port and getsockname reads it back into
    // address.
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 4) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return false;
    port = ntohs(address.sin_port);
    // The thread starts only after port is set, so Port() is valid once Start returns true.
    thread = std::thread([this] { Serve(); });
    return true;
}

ScriptedTcpServer::Bytes ScriptedTcpServer::Received() const
{
    std::lock_guard lock(mutex);
    return received;
}

int ScriptedTcpServer::Connections() const
{
    std::lock_guard lock(mutex);
    return connections;
}

void ScriptedTcpServer::Serve()
{
    int client = -1;
    for (;;) {
        // While no client is connected, only the first two entries are polled, so the -1
        // descriptor is never passed.
        pollfd fds[3] = {{wake, POLLIN, 0}, {listener, POLLIN, 0}, {client, POLLIN, 0}};
        if (poll(fds, client == -1 ? 2 : 3, -1) < 0)
            continue;
        // Wake is checked first, so shutdown wins over pending connections or data.
        if (fds[0].revents)
            break;
        if (fds[1].revents & POLLIN) {
            const int accepted = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (accepted != -1) {
                // A new connection replaces the current one, keeping a single client at a time.
                if (client != -1)
                    close(client);
                client = accepted;
                std::lock_guard lock(mutex);
                ++connections;
            }
            continue;
        }
        // revents also holds POLLHUP or POLLERR; the read then returns 0 or -1, and the client is
        // closed below.
        if (client == -1 || !fds[2].revents)
            continue;
        uint8_t buffer[512];
        const ssize_t n = read(client, buffer, sizeof buffer);
        if (n <= 0) {
            close(client);
            client = -1;
            continue;
        }
        const Bytes piece(buffer, buffer + n);
        {
            std::lock_guard lock(mutex);
            // The piece is logged before the script runs, so Received includes it whether or not
            // the script replies or hangs up.
            received.insert(received.end(), piece.begin(), piece.end());
        }
        Bytes reply;
        const bool stay = script(piece, reply);
        if (!reply.empty())
            (void)!write(client, reply.data(), reply.size());
        // A false result closes the client only after any reply has been written.
        if (!stay) {
            close(client);
            client = -1;
        }
    }
    if (client != -1)
        close(client);
}
