// The broker's client over Winsock: one connection per sensor, one line each way to set it
// up, then the sensor's request lines as they come.
#include "brokered_sensor.h"

#include <winsock2.h>

#include <cstdlib>

namespace {

SOCKET Connect()
{
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    const char* brokerPort = std::getenv("TARNWELL_SENSOR_BROKER");
    if (!started || brokerPort == nullptr)
        return INVALID_SOCKET;
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(std::atoi(brokerPort)));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (s != INVALID_SOCKET &&
        connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    return s;
}

// Waits up to wait for more bytes; false at the deadline or when the broker hung up.
bool ReceiveMore(SOCKET s, std::string& received, std::chrono::milliseconds wait)
{
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(s, &readable);
    timeval limit{static_cast<long>(wait.count() / 1000), static_cast<long>(wait.count() % 1000 * 1000)};
    if (select(0, &readable, nullptr, nullptr, &limit) != 1)
        return false;
    char buffer[512];
    const int got = recv(s, buffer, sizeof buffer, 0);
    if (got <= 0)
        return false;
    received.append(buffer, static_cast<size_t>(got));
    return true;
}

// The whole lines in received, taken out of it.
std::vector<std::string> TakeLines(std::string& received)
{
    std::vector<std::string> lines;
    for (size_t end; (end = received.find('\n')) != std::string::npos;) {
        lines.push_back(received.substr(0, end));
        received.erase(0, end + 1);
    }
    return lines;
}

}  // namespace

BrokeredSensor::BrokeredSensor(const std::string& options)
    : connection(Connect())
{
    SOCKET s = static_cast<SOCKET>(connection);
    if (s == INVALID_SOCKET)
        return;
    const std::string request = options + "\n";
    send(s, request.data(), static_cast<int>(request.size()), 0);
    // Starting a sensor takes a few milliseconds; ten seconds allow for a loaded machine.
    while (received.find('\n') == std::string::npos &&
           ReceiveMore(s, received, std::chrono::seconds(10))) {
    }
    const size_t end = received.find('\n');
    if (end == std::string::npos)
        return;
    const std::string answer = received.substr(0, end);
    received.erase(0, end + 1);
    // A COM port, or a network port's name where ser2net serves the sensor.
    if (answer.rfind("COM", 0) == 0 || answer.find("://") != std::string::npos)
        port = answer;
}

BrokeredSensor::~BrokeredSensor()
{
    if (static_cast<SOCKET>(connection) != INVALID_SOCKET)
        closesocket(static_cast<SOCKET>(connection));
}

std::vector<std::string> BrokeredSensor::Requests(size_t count, std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    SOCKET s = static_cast<SOCKET>(connection);
    for (;;) {
        size_t lines = 0;
        for (char c : received)
            lines += c == '\n';
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (lines >= count || left.count() <= 0 || !ReceiveMore(s, received, left))
            break;
    }
    return TakeLines(received);
}

void BrokeredSensor::PowerCycle()
{
    send(static_cast<SOCKET>(connection), "cycle\n", 6, 0);
}
