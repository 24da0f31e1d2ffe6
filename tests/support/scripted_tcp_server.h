// A server on 127.0.0.1 that misbehaves as the test scripts it, for what ser2net never does:
// a gateway that takes the connection and never acknowledges anything, one that hangs up as
// soon as a frame arrives, one that answers a setting with another value.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class ScriptedTcpServer {
public:
    using Bytes = std::vector<uint8_t>;
    // Called on the server's thread with each piece the client sent; what it puts into reply
    // goes back. Returning false hangs up on the client.
    using Script = std::function<bool(const Bytes& received, Bytes& reply)>;

    explicit ScriptedTcpServer(Script script);
    ~ScriptedTcpServer();
    ScriptedTcpServer(const ScriptedTcpServer&) = delete;
    ScriptedTcpServer& operator=(const ScriptedTcpServer&) = delete;

    // Listens on a free port and serves one client at a time; false if it cannot listen.
    bool Start();
    uint16_t Port() const { return port; }

    // Everything received so far, over every connection, and how many were accepted.
    Bytes Received() const;
    int Connections() const;

private:
    void Serve();

    Script script;
    int listener = -1;
    int wake = -1;  // an eventfd that ends the thread
    uint16_t port = 0;
    mutable std::mutex mutex;
    Bytes received;
    int connections = 0;
    std::thread thread;
};

// Scripts for the common cases: never a word back; hang up on the first bytes.
bool NeverAnswer(const ScriptedTcpServer::Bytes&, ScriptedTcpServer::Bytes&);
bool HangUpOnData(const ScriptedTcpServer::Bytes&, ScriptedTcpServer::Bytes&);
