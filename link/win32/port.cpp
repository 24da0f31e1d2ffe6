// SerialPort on Windows: opening and closing the COM port. Share mode 0
// asks Windows for the port alone, so a port another program holds is refused (and ours
// refuses others until Close). The handle is overlapped so that a wait can end on the
// line's interrupt as well as on the I/O (port_io.cpp).
#include "serial_port.h"
#include "port_state.h"
#include "rts_direction.h"
#include "utf8_text.h"

#include <windows.h>
#include <timeapi.h>

bool SerialPort::Open(const char* path)
{
    if (!ClaimPortName(path))
        return false;

    HANDLE port = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr);
    if (port == INVALID_HANDLE_VALUE) {
        openError = static_cast<int>(GetLastError());
        return false;
    }
    // Only a communications device has a comm state: a name that leads to a file or a pipe
    // is given up before a byte is written to it.
    DCB state{};
    state.DCBlength = sizeof state;
    if (!GetCommState(port, &state)) {
        openError = static_cast<int>(GetLastError());
        CloseHandle(port);
        return false;
    }
    // A USB adapter goes on receiving while no program holds its port, and Windows hands
    // the next program what it gathered (a POSIX open drops it): whatever a sensor said
    // before is no reply to this program's requests. The errors flagged meanwhile go too.
    PurgeComm(port, PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR);
    DWORD errors = 0;
    COMSTAT status{};
    ClearCommError(port, &errors, &status);
    openError = 0;
    Platform().driverSilent = false;
    Platform().chosen = DirectionChosen();
    Platform().direction = DirectionWay::Adapter;
    Platform().rtsControlAtOpen = state.fRtsControl;
    handle = reinterpret_cast<PortHandle>(port);
    // Windows wakes sleepers every 15.6 ms by default, which would stretch the pauses and the
    // waits for silence between probes by as much; while the port is open the line's timing
    // asks for 1 ms.
    timeBeginPeriod(1);
    return true;
}

void SerialPort::Close()
{
    if (handle == -1)
        return;
    // The driver keeps its DCB after the handle closes: the next program, or the adapter's
    // own direction chosen next, should find RTS as it was.
    if (Platform().direction != DirectionWay::Adapter) {
        DCB state{};
        state.DCBlength = sizeof state;
        if (GetCommState(reinterpret_cast<HANDLE>(handle), &state)) {
            state.fRtsControl = Platform().rtsControlAtOpen;
            SetCommState(reinterpret_cast<HANDLE>(handle), &state);
        }
    }
    CloseHandle(reinterpret_cast<HANDLE>(handle));
    handle = -1;
    timeEndPeriod(1);
}

// Windows writes no console to a COM port that a program could open: there is nothing to
// refuse, so nothing to allow.
void SerialPort::AllowConsole(bool)
{
}

bool SerialPort::DriverSilent() const
{
    return platform->driverSilent;
}

// A write on Windows returns once the driver has the bytes and never asks for the
// transmitter's state, so no status flag can fail to come.
bool SerialPort::SentUnreported() const
{
    return false;
}
