// A Linux virtual sensor lent to a Windows test under Wine by tests/windows/sensor_broker.py:
// it plays the sensor on a pseudo-terminal that the broker maps into the Wine prefix as a
// COM port. TARNWELL_SENSOR_BROKER holds the broker's TCP port on 127.0.0.1.
#pragma once

#include <chrono>
#include <string>
#include <vector>

class BrokeredSensor {
public:
    // options are virtual-sensor's, such as "--baud 19200 --fault silent"; led by
    // "--ser2net rfc2217" or "--ser2net tcp", ser2net serves the sensor and Port is its name.
    explicit BrokeredSensor(const std::string& options = "");
    ~BrokeredSensor();  // the sensor ends and its COM port goes
    BrokeredSensor(const BrokeredSensor&) = delete;
    BrokeredSensor& operator=(const BrokeredSensor&) = delete;

    bool Started() const { return !port.empty(); }
    const std::string& Port() const { return port; }  // COM5, or rfc2217://127.0.0.1:PORT
    std::string Path() const { return "\\\\.\\" + port; }

    // The lines the sensor has printed since the last call, one for each request it heard
    // ("fc=4 slave=247 start=100 qty=2") and one for each power cycle, after waiting up to
    // wait for there to be at least count of them.
    std::vector<std::string> Requests(size_t count, std::chrono::milliseconds wait);

    // Power-cycles the sensor, which takes up the settings written to it.
    void PowerCycle();

private:
    unsigned long long connection;  // a SOCKET, kept out of this header with winsock2.h
    std::string port;
    std::string received;
};
