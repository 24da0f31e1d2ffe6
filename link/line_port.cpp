// Choosing the port by its name, once per Open: everything after goes to the one chosen.
#include "line_port.h"

#include "network_address.h"
#include "open_errors.h"

bool LinePort::Open(const std::string& portName)
{
    // Refused while either port is open, before active or nameProblem change, so the open port's
    // state stays as it was.
    if (IsOpen()) {
        openError = PortBusyError;
        return false;
    }
    // Cleared so NetworkProblem gives the port's own words unless this Open's parse fails.
    nameProblem.clear();
    if (!HasNetworkScheme(portName)) {
        active = &serial;
        const bool opened = serial.Open(portName.c_str());
        openError = serial.OpenError();
        return opened;
    }
    // Set before parsing, so a malformed name still leaves IsNetwork true; a failed parse skips
    // network.Open entirely.
    active = &network;
    name = portName;
    NetworkAddress address;
    const bool opened =
        ParseNetworkAddress(portName, address, nameProblem) && network.Open(address);
    openError = opened ? 0 : NetworkOpenError;
    return opened;
}

bool LinePort::Configure(uint32_t baud, uint8_t parityCode)
{
    return IsNetwork() ? network.Configure(baud, parityCode) : serial.Configure(baud, parityCode);
}

// Both are closed whichever is active, so a port left open by an earlier Open cannot linger.
void LinePort::Close()
{
    serial.Close();
    network.Close();
}

std::string LinePort::NetworkProblem() const
{
    return nameProblem.empty() ? network.Problem() : nameProblem;
}

void LinePort::SetInterrupt(const LineInterrupt* lineInterrupt)
{
    serial.SetInterrupt(lineInterrupt);
    network.SetInterrupt(lineInterrupt);
}

void LinePort::AwaitLineClear() const
{
    if (IsNetwork())
        network.AwaitLineClear();
    else
        serial.AwaitLineClear();
}

// Network ports keep no error counters, so only a serial device is marked.
void LinePort::MarkInputErrors()
{
    if (!IsNetwork())
        serial.MarkInputErrors();
}
