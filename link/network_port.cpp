// The network port's rules on top of the connection: telnet kept away from the master's
// bytes, the line's settings asked for and their answers awaited with a bound, the round
// trip measured and added to the read bounds, and nothing written once the connection is gone.
#include "network_port.h"

#include "line_interrupt.h"
#include "wire_time.h"

#include <algorithm>
#include <cstring>

namespace {

using Clock = MasterPort::Clock;

std::chrono::milliseconds Milliseconds(unsigned long long ms)
{
    return std::chrono::milliseconds(ms);
}

// A data chunk escaped at most doubles; this many data bytes always fit the outgoing buffer.
constexpr int EscapedChunk = 256;

// How long the answers to telnet's negotiation may take to go out: a few bytes on a
// connection whose send buffer is empty, so it is only a guard.
constexpr auto ReplyBound = std::chrono::milliseconds(100);

const char* ParityName(uint8_t code)
{
    switch (code) {
    case 0:
        return "none";
    case 1:
        return "odd";
    case 2:
        return "even";
    default:
        return "unknown";
    }
}

// "baud rate 9600 for 19200", naming each setting the server answered differently.
std::string Differences(const ComPortLine& asked, const ComPortLine& answered)
{
    std::string words;
    auto add = [&words](const std::string& setting, const std::string& got,
                        const std::string& wanted) {
        words += (words.empty() ? "" : ", ") + setting + " " + got + " for " + wanted;
    };
    if (answered.baud != 0 && answered.baud != asked.baud)
        add("baud rate", std::to_string(answered.baud), std::to_string(asked.baud));
    if (answered.dataBits != 0 && answered.dataBits != asked.dataBits)
        add("data bits", std::to_string(answered.dataBits), std::to_string(asked.dataBits));
    if (answered.parityCode != 0xFF && answered.parityCode != asked.parityCode)
        add("parity", ParityName(answered.parityCode), ParityName(asked.parityCode));
    if (answered.stopBits != 0 && answered.stopBits != asked.stopBits)
        add("stop bits", std::to_string(answered.stopBits), std::to_string(asked.stopBits));
    return words;
}

bool AnyAnswer(const ComPortLine& answered)
{
    return answered.baud != 0 || answered.dataBits != 0 || answered.parityCode != 0xFF ||
        answered.stopBits != 0;
}

}  // namespace

bool NetworkPort::Open(const NetworkAddress& to)
{
    if (open)
        return false;
    // The round trip is the network's to this server: kept across the connections made to
    // it, one per poll, and begun afresh for another.
    if (!(to == address))
        roundTrip.Reset();
    address = to;
    telnet = TelnetComPort{};
    arrivedStart = arrivedEnd = 0;
    failure = NetworkFailure::None;
    refusal.clear();
    const auto start = Clock::now();
    if (!connection.Connect(address.host, address.port, start + ConnectBound, interrupt, failure))
        return false;
    open = true;
    if (address.kind == NetworkKind::RawBytes) {
        // Raw TCP has no answers of its own to time: the handshake is the one exchange whose
        // time is the network's alone (a later data acknowledgement rides on the sensor's
        // reply, and would count its answer time too).
        std::chrono::microseconds measured{};
        if (!connection.HandshakeRoundTrip(measured))
            measured = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
        roundTrip.Sample(measured);
        return true;
    }
    const int length = telnet.Greeting(outgoing);
    if (!Send(outgoing, length, Clock::now() + ReplyBound)) {
        Close();
        failure = NetworkFailure::Dropped;
        return false;
    }
    return true;
}

void NetworkPort::Close()
{
    connection.Close();
    open = false;
    arrivedStart = arrivedEnd = 0;
}

std::string NetworkPort::Problem() const
{
    std::string words = NetworkFailureWords(failure);
    if (failure == NetworkFailure::SettingRefused && !refusal.empty())
        words += " It answered " + refusal + ".";
    return words;
}

bool NetworkPort::Configure(uint32_t newBaud, uint8_t newParityCode)
{
    if (!open || !connection.IsOpen() || newBaud == 0 || newParityCode > 2)
        return false;
    if (address.kind == NetworkKind::ComPortControl) {
        if (telnet.ComPortRefused()) {
            failure = NetworkFailure::ComPortRefused;
            return false;
        }
        const int length = telnet.RequestLine(newBaud, newParityCode, outgoing);
        const auto sent = Clock::now();
        if (!Send(outgoing, length, sent + ReplyBound) || !AwaitLineAnswers(sent))
            return false;
    }
    baud = newBaud;
    parityCode = newParityCode;
    characterMicroseconds = CharacterMicroseconds(newBaud, newParityCode);
    return true;
}

bool NetworkPort::AwaitLineAnswers(Clock::time_point sent)
{
    const auto deadline = sent + AcknowledgementBound;
    bool sampled = false;
    while (!telnet.LineAnswered() && !telnet.LineRefused() && !telnet.ComPortRefused()) {
        const int n = connection.Receive(raw, sizeof raw, deadline, interrupt);
        if (n < 0) {
            Lose();
            return false;
        }
        if (n == 0) {
            failure =
                Interrupted() ? NetworkFailure::Interrupted : NetworkFailure::NoAcknowledgement;
            return false;
        }
        Take(raw, n);
        // Bytes from the line before its settings were asked for belong to no request.
        arrivedStart = arrivedEnd = 0;
        if (!sampled && AnyAnswer(telnet.ServerLine())) {
            roundTrip.Sample(
                std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - sent));
            sampled = true;
        }
    }
    if (telnet.ComPortRefused()) {
        failure = NetworkFailure::ComPortRefused;
        return false;
    }
    if (telnet.LineRefused()) {
        failure = NetworkFailure::SettingRefused;
        refusal = Differences(telnet.RequestedLine(), telnet.ServerLine());
        return false;
    }
    return true;
}

void NetworkPort::AwaitLineClear() const
{
    SleepUntil(lineClearAt, interrupt);
}

bool NetworkPort::Interrupted() const
{
    return interrupt != nullptr && interrupt->Raised();
}

void NetworkPort::Lose()
{
    connection.Close();
    arrivedStart = arrivedEnd = 0;
    failure = NetworkFailure::Dropped;
}

bool NetworkPort::Send(const uint8_t* bytes, int count, Clock::time_point deadline)
{
    if (connection.Send(bytes, count, deadline))
        return true;
    Lose();
    return false;
}

int NetworkPort::Take(const uint8_t* bytes, int count)
{
    if (address.kind == NetworkKind::RawBytes) {
        std::memcpy(arrived, bytes, static_cast<size_t>(count));
        arrivedStart = 0;
        arrivedEnd = count;
        return count;
    }
    int repliesLength = 0;
    const int data = telnet.Receive(bytes, count, arrived, replies, repliesLength);
    arrivedStart = 0;
    arrivedEnd = data;
    if (repliesLength > 0)
        Send(replies, repliesLength, Clock::now() + ReplyBound);
    return data;
}

int NetworkPort::Fetch(Clock::time_point deadline)
{
    for (;;) {
        const int n = connection.Receive(raw, sizeof raw, deadline, interrupt);
        if (n < 0) {
            Lose();
            return -1;
        }
        if (n == 0)
            return 0;
        const int data = Take(raw, n);
        if (!connection.IsOpen())
            return -1;
        if (data > 0)
            return data;
    }
}

bool NetworkPort::Write(const uint8_t* data, int count)
{
    if (!open || !connection.IsOpen() || count < 0 || Interrupted())
        return false;
    const auto start = Clock::now();
    const auto deadline = start +
        Milliseconds(static_cast<unsigned long long>(Timeouts().writeTotalMultiplier) * count +
                     Timeouts().writeTotalConstant);
    if (address.kind == NetworkKind::RawBytes) {
        if (!Send(data, count, deadline))
            return false;
    } else {
        for (int done = 0; done < count; done += EscapedChunk) {
            const int chunk = std::min(EscapedChunk, count - done);
            const int length = TelnetComPort::EscapeData(data + done, chunk, outgoing);
            if (!Send(outgoing, length, deadline))
                return false;
        }
    }
    writeReturnedAt = Clock::now();
    lineClearAt = std::max(writeReturnedAt, WireEnd(start, count, characterMicroseconds));
    return true;
}

void NetworkPort::HeardLineClearAt(Clock::time_point at)
{
    lineClearAt = std::max(lineClearAt, at);
}

PortTimeouts NetworkPort::Timeouts() const
{
    PortTimeouts timeouts = PortTimeouts::ForBaud(baud);
    const unsigned allowance = roundTrip.AllowanceMilliseconds();
    timeouts.readTotalConstant += allowance;
    timeouts.readInterval += allowance;
    return timeouts;
}

int NetworkPort::ReadArrived(uint8_t* buffer, int most, const PortTimeouts& limits)
{
    if (most < 1 || !open)
        return 0;
    if (arrivedStart == arrivedEnd) {
        const auto deadline = Clock::now() +
            Milliseconds(static_cast<unsigned long long>(limits.readTotalMultiplier) +
                         limits.readTotalConstant);
        if (Fetch(deadline) <= 0)
            return 0;
    }
    const int take = std::min(most, arrivedEnd - arrivedStart);
    std::memcpy(buffer, arrived + arrivedStart, static_cast<size_t>(take));
    arrivedStart += take;
    return take;
}

bool NetworkPort::AwaitSilence(std::chrono::microseconds silence, Clock::time_point quietSince)
{
    if (!open || !connection.IsOpen())
        return false;
    arrivedStart = arrivedEnd = 0;
    // As on the serial line: a line that never falls quiet is given up on after a second.
    const bool waits = silence.count() > 0;
    const auto giveUp = waits ? Clock::now() + std::chrono::seconds(1) : Clock::time_point{};
    for (;;) {
        const auto until = waits ? std::min(quietSince + silence, giveUp) : Clock::time_point{};
        const int data = Fetch(until);
        if (data < 0)
            return false;
        if (data == 0)
            return !waits || !Interrupted();
        arrivedStart = arrivedEnd = 0;
        if (waits)
            quietSince = Clock::now();
    }
}

bool NetworkPort::LineGone() const
{
    return !connection.IsOpen() || connection.PeerClosed();
}
