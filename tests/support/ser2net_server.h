// ser2net, the real one, serving a pseudo-terminal on 127.0.0.1 for the tests of the
// network port: the test writes its configuration, starts it by its PID and ends it the same
// way, so a test can also take the server away mid-exchange and bring it back on the same
// port, as a gateway that reboots does.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

class Ser2netServer {
public:
    // rfc2217: the telnet accepter with the COM-PORT option; otherwise raw TCP. device is the
    // pseudo-terminal's path, served at 9600 baud 8E1 as the tool's line starts.
    Ser2netServer(std::string device, bool rfc2217);
    ~Ser2netServer();  // Stop
    Ser2netServer(const Ser2netServer&) = delete;
    Ser2netServer& operator=(const Ser2netServer&) = delete;

    // Writes the configuration (the first time, on a free port) and starts ser2net; true once
    // it listens, within a few seconds. Started again after Stop, it serves the same port.
    bool Start();
    // Ends it by its PID: SIGTERM, then SIGKILL if it has not gone within a second.
    void Stop();

    bool Running() const { return pid > 0; }
    uint16_t Port() const { return port; }
    // The port's name as the tool takes it: "rfc2217://127.0.0.1:PORT" or "tcp://...".
    std::string Url() const;

private:
    bool WriteConfiguration();
    bool Listening() const;

    std::string device;
    bool rfc2217;
    std::string directory;  // the temporary one holding the configuration
    uint16_t port = 0;
    pid_t pid = -1;
};

// A port on 127.0.0.1 that nothing listens on now; 0 if none could be had.
uint16_t FreeLocalPort();
