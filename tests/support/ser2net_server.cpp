// The server is told its port rather than asked for one, so the free port is found by a
// bind to port 0 first; that it listens is read from /proc/net/tcp rather than by
// connecting, as a connection would open the pseudo-terminal and, ser2net taking one user
// at a time, could turn away the test's own connection that follows.
#include "ser2net_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

constexpr auto startBound = std::chrono::seconds(5);
constexpr auto stopBound = std::chrono::seconds(1);

bool WaitForExit(pid_t pid, std::chrono::milliseconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid || done == -1)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace

uint16_t FreeLocalPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd == -1)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    uint16_t port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

Ser2netServer::Ser2netServer(std::string device, bool rfc2217)
    : device(std::move(device))
    , rfc2217(rfc2217)
{
}

Ser2netServer::~Ser2netServer()
{
    Stop();
    if (!directory.empty()) {
        std::remove((directory + "/ser2net.yaml").c_str());
        rmdir(directory.c_str());
    }
}

std::string Ser2netServer::Url() const
{
    return std::string(rfc2217 ? "rfc2217" : "tcp") + "://127.0.0.1:" + std::to_string(port);
}

bool Ser2netServer::WriteConfiguration()
{
    char pattern[] = "/tmp/ser2net-test-XXXXXX";
    if (!mkdtemp(pattern))
        return false;
    directory = pattern;
    port = FreeLocalPort();
    if (port == 0)
        return false;
    std::ofstream file(directory + "/ser2net.yaml");
    file << "%YAML 1.1\n---\nconnection: &line\n"
         << "  accepter: " << (rfc2217 ? "telnet(rfc2217),tcp" : "tcp") << ",127.0.0.1," << port
         << "\n  connector: serialdev," << device << ",9600e81,local\n";
    return static_cast<bool>(file.flush());
}

bool Ser2netServer::Listening() const
{
    // Local address 0100007F:PORT in state 0A (LISTEN).
    char wanted[32];
    std::snprintf(wanted, sizeof wanted, "0100007F:%04X", port);
    std::ifstream table("/proc/net/tcp");
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        if (local == wanted && state == "0A")
            return true;
    }
    return false;
}

bool Ser2netServer::Start()
{
    if (Running())
        return true;
    if (directory.empty() && !WriteConfiguration())
        return false;
    const std::string configuration = directory + "/ser2net.yaml";
    // Only async-signal-safe calls between fork and exec: the test has threads running.
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    pid = fork();
    if (pid == 0) {
        // Its log goes nowhere: a test that fails says what it saw itself.
        dup2(nowhere, STDOUT_FILENO);
        dup2(nowhere, STDERR_FILENO);
        execl("/usr/sbin/ser2net", "ser2net", "-n", "-d", "-c", configuration.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    if (nowhere != -1)
        close(nowhere);
    if (pid < 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + startBound;
    while (!Listening()) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            Stop();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void Ser2netServer::Stop()
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    if (!WaitForExit(pid, stopBound)) {
        kill(pid, SIGKILL);
        WaitForExit(pid, stopBound);
    }
    pid = -1;
}
