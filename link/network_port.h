// The serial line at the far end of a network connection, as the Modbus master holds it: a
// gateway or a ser2net box with the RS-485 line behind it. "rfc2217://" servers also set
// the far line's baud rate and parity (telnet_com_port.h speaks the option); "tcp://" ones
// pass the bytes at the gateway's own settings, and the settings chosen here then only time
// the frames. The master sees Modbus bytes only, whatever the connection carries.
//
// One connection per Open; every wait is bounded and the line's interrupt ends it. The
// network's round trip is measured as the connection opens and kept up to date, and the read
// bounds (Timeouts) include it, so what waits for a sensor's answer waits for the network too.
#pragma once

#include "master_port.h"
#include "network_address.h"
#include "network_failure.h"
#include "round_trip.h"
#include "tcp_connection.h"
#include "telnet_com_port.h"

#include <chrono>
#include <cstdint>
#include <string>

class LineInterrupt;

class NetworkPort : public MasterPort {
public:
    // How long a connection may take to be made, and a server to acknowledge the line's
    // settings.
    static constexpr std::chrono::seconds ConnectBound{3};
    static constexpr std::chrono::seconds AcknowledgementBound{1};

    NetworkPort() = default;
    ~NetworkPort() override { Close(); }
    NetworkPort(const NetworkPort&) = delete;
    NetworkPort& operator=(const NetworkPort&) = delete;

    // Connects to the address within ConnectBound; an RFC 2217 server is greeted at once.
    // Refused while open. On failure, Failure and Problem say why.
    bool Open(const NetworkAddress& address);
    // Closes the connection, whether or not it was open.
    void Close();
    bool IsOpen() const { return open; }
    NetworkKind Kind() const { return address.kind; }

    // RFC 2217: asks the server to set its line to baud, 8 data bits, the parity code (0 none,
    // 1 odd, 2 even) and 1 stop bit, and waits up to AcknowledgementBound for each answer;
    // false when one is missing, differs from the request, or the server does not take the
    // option at all. Raw TCP: only notes baud and parity, which time the frames. Either way
    // the timing changes only when it succeeds.
    bool Configure(uint32_t baud, uint8_t parityCode);
    uint8_t ParityCode() const { return parityCode; }

    // Why the last Open or Configure failed, or the connection was lost; words for the
    // technician, with the server's answer where it refused a setting.
    NetworkFailure Failure() const { return failure; }
    std::string Problem() const;

    // The network's round trip, smoothed over the samples so far, one per connection to the
    // same server: the first setting's acknowledgement over RFC 2217; the handshake over raw
    // TCP, as the system measured it (Linux) or as long as the connection took to be made.
    // Zero before the first.
    std::chrono::microseconds RoundTrip() const { return roundTrip.Smoothed(); }

    void SetInterrupt(const LineInterrupt* lineInterrupt) { interrupt = lineInterrupt; }
    // Sleeps until LineClearAt; ends early once the interrupt is raised.
    void AwaitLineClear() const;

    // Sends the frame (0xFF doubled over RFC 2217) within the write time-out. Nothing is
    // written unless connected; a send that fails loses the connection.
    bool Write(const uint8_t* data, int count) override;
    // As on a wire: the frame is taken to leave the far end's line its bytes' time at the
    // configured speed after the write began, so the pauses between frames stay as they are.
    Clock::time_point LineClearAt() const override { return lineClearAt; }
    Clock::time_point WriteReturnedAt() const override { return writeReturnedAt; }
    void HeardLineClearAt(Clock::time_point at) override;

    // The serial port's time-outs at the configured baud rate, with the round trip's
    // allowance added to the wait for the first byte and to the gap between two.
    PortTimeouts Timeouts() const override;
    // Data bytes only: telnet commands met on the way are answered and left out.
    int ReadArrived(uint8_t* buffer, int most, const PortTimeouts& timeouts) override;
    bool AwaitSilence(std::chrono::microseconds silence, Clock::time_point quietSince) override;
    std::chrono::microseconds CharacterTime() const override
    {
        return std::chrono::microseconds(characterMicroseconds);
    }
    const LineInterrupt* Interrupt() const override { return interrupt; }

    // The peer hung up, the connection broke, or there is none.
    bool LineGone() const override;
    bool DriverSilent() const override { return false; }
    bool SentUnreported() const override { return false; }
    // A network port hears no parity or framing errors.
    bool TakeInputErrorCounts(uint32_t&, uint32_t&) override { return false; }

private:
    // Reads what has arrived until deadline and keeps its data bytes in `arrived` (empty
    // before); their count, 0 at the deadline or the interrupt, -1 once the connection is lost.
    int Fetch(Clock::time_point deadline);
    // Takes count bytes as read: their data into `arrived`, telnet answered. The count of data.
    int Take(const uint8_t* bytes, int count);
    bool Send(const uint8_t* bytes, int count, Clock::time_point deadline);
    // The connection broke or the peer hung up: it is closed, and nothing more is written.
    void Lose();
    // The server's answers to Configure's requests, until all are in; false when one is
    // missing or refused, with failure set.
    bool AwaitLineAnswers(Clock::time_point sent);
    bool Interrupted() const;

    TcpConnection connection;
    TelnetComPort telnet;
    NetworkAddress address;
    const LineInterrupt* interrupt = nullptr;
    bool open = false;
    NetworkFailure failure = NetworkFailure::None;
    std::string refusal;  // the server's answer to a refused setting
    RoundTripEstimate roundTrip;

    // The line's settings as the frames are timed, until Configure says otherwise: 9600 baud
    // 8E1, as the serial port starts.
    uint32_t baud = 9600;
    uint8_t parityCode = 2;
    unsigned characterMicroseconds = 1146;
    Clock::time_point lineClearAt{};
    Clock::time_point writeReturnedAt{};

    // Data bytes read and not yet handed out, and the connection's bytes as read.
    uint8_t arrived[1024] = {};
    int arrivedStart = 0;
    int arrivedEnd = 0;
    uint8_t raw[512] = {};
    // A frame escaped, the requests, or the answers to negotiation on their way out.
    uint8_t outgoing[2 * 256 + 4 * TelnetComPort::MaxRequestLength] = {};
    uint8_t replies[TelnetComPort::MaxRepliesLength] = {};
};
