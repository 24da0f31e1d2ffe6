// The port the tool holds: a serial device or a serial line over the network, chosen by the
// name the technician gives, and behind it the one Modbus master either way. It offers what
// the tool asks of a serial port; what only a serial device has (the console, RTS, parity
// errors) is left alone on a network port, and what only a network port has (its kind, the
// round trip, the words for its failures) is asked here too.
#pragma once

#include "master_port.h"
#include "network_port.h"
#include "serial_port.h"

#include <chrono>
#include <string>

class LinePort : public MasterPort {
public:
    LinePort() = default;
    ~LinePort() override { Close(); }
    LinePort(const LinePort&) = delete;
    LinePort& operator=(const LinePort&) = delete;

    // A name with a network scheme (network_address.h) opens a connection, and a malformed
    // one is refused with the parser's words (NetworkProblem); any other name is a serial
    // device's path (SerialPort::Open). Refused while open.
    bool Open(const std::string& name);
    bool Open(const char* name) { return Open(std::string(name != nullptr ? name : "")); }
    // The serial port's settings, or the network server's (network_port.h).
    bool Configure(uint32_t baud, uint8_t parityCode);
    void Close();

    bool IsOpen() const { return serial.IsOpen() || network.IsOpen(); }
    bool IsNetwork() const { return active == &network; }
    // The kind of the network port opened last; only meaningful where IsNetwork.
    ::NetworkKind NetworkKind() const { return network.Kind(); }
    // The network's round trip (network_port.h); zero for a serial device.
    std::chrono::microseconds RoundTrip() const
    {
        return IsNetwork() ? network.RoundTrip() : std::chrono::microseconds{0};
    }

    // The reason of the last failed Open: the serial port's (SerialPort::OpenError),
    // PortBusyError while open, or NetworkOpenError, whose words NetworkProblem gives.
    int OpenError() const { return openError; }
    static constexpr int SystemConsoleError = SerialPort::SystemConsoleError;
    static constexpr int NetworkOpenError = -2;  // no errno has this value either
    // Why the network port failed last (to open, to take the settings, or since): the
    // parser's words for a malformed name, the port's otherwise; "" for none.
    std::string NetworkProblem() const;

    // The name as opened: the device's path, or the network port's name in full.
    const char* PortName() const { return IsNetwork() ? name.c_str() : serial.PortName(); }

    void SetInterrupt(const LineInterrupt* lineInterrupt);
    void AwaitLineClear() const;
    uint8_t ParityCode() const { return IsNetwork() ? network.ParityCode() : serial.ParityCode(); }

    // A serial device's own: the line's direction, the console, parity and framing checks.
    // A network port's gateway does all of these itself.
    void ChooseDirection(LineDirection direction) { serial.ChooseDirection(direction); }
    LineDirection DirectionChosen() const { return serial.DirectionChosen(); }
    DirectionWay DirectionInUse() const { return serial.DirectionInUse(); }
    void AllowConsole(bool allowed) { serial.AllowConsole(allowed); }
    bool CheckInputFraming(bool on) { return IsNetwork() || serial.CheckInputFraming(on); }
    void MarkInputErrors();

    // The one open, or the one opened last.
    bool Write(const uint8_t* data, int count) override { return active->Write(data, count); }
    Clock::time_point LineClearAt() const override { return active->LineClearAt(); }
    Clock::time_point WriteReturnedAt() const override { return active->WriteReturnedAt(); }
    void HeardLineClearAt(Clock::time_point at) override { active->HeardLineClearAt(at); }
    PortTimeouts Timeouts() const override { return active->Timeouts(); }
    int ReadArrived(uint8_t* buffer, int most, const PortTimeouts& timeouts) override
    {
        return active->ReadArrived(buffer, most, timeouts);
    }
    bool AwaitSilence(std::chrono::microseconds silence, Clock::time_point quietSince) override
    {
        return active->AwaitSilence(silence, quietSince);
    }
    std::chrono::microseconds CharacterTime() const override { return active->CharacterTime(); }
    const LineInterrupt* Interrupt() const override { return serial.Interrupt(); }
    bool LineGone() const override { return active->LineGone(); }
    bool DriverSilent() const override { return active->DriverSilent(); }
    bool SentUnreported() const override { return active->SentUnreported(); }
    bool TakeInputErrorCounts(uint32_t& parityErrors, uint32_t& framingErrors) override
    {
        return active->TakeInputErrorCounts(parityErrors, framingErrors);
    }

    // The two ports themselves, for what only tests and benches look at.
    SerialPort& Serial() { return serial; }
    NetworkPort& Network() { return network; }

private:
    SerialPort serial;
    NetworkPort network;
    MasterPort* active = &serial;
    std::string name;         // the network port's, as given
    std::string nameProblem;  // the parser's words for a malformed one
    int openError = 0;
};
