// Builds the line's DCB and keeps the driver's time-outs in step with the port's.
#include "comm_settings.h"

#include <algorithm>

bool MakeLineState(DCB& dcb, uint32_t baud, uint8_t parityCode, DWORD inputQueue)
{
    if (parityCode > EVENPARITY)
        return false;
    dcb.BaudRate = baud;
    dcb.fBinary = TRUE;
    dcb.ByteSize = 8;
    dcb.Parity = parityCode;
    dcb.StopBits = ONESTOPBIT;
    dcb.fAbortOnError = FALSE;
    // A byte with a parity error still arrives as it was and the CRC judges the frame; the
    // search turns the check on for itself (CheckInputFraming).
    dcb.fParity = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    // Unused with flow control off, yet checked by the driver; the values pyserial and .NET
    // set: the ASCII DC1 and DC3, and a quarter of the input queue for both limits.
    dcb.XonChar = 0x11;
    dcb.XoffChar = 0x13;
    const WORD limit = static_cast<WORD>(std::min<DWORD>(inputQueue / 4, 0xFFFF));
    dcb.XonLim = limit;
    dcb.XoffLim = limit;
    // A two-wire sensor line has no CTS or DSR, and a handshake left on by another program
    // would stall every request.
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDsrSensitivity = FALSE;
    if (dcb.fRtsControl == RTS_CONTROL_HANDSHAKE)
        dcb.fRtsControl = RTS_CONTROL_ENABLE;
    if (dcb.fDtrControl == DTR_CONTROL_HANDSHAKE)
        dcb.fDtrControl = DTR_CONTROL_ENABLE;
    return true;
}

bool ApplyTimeouts(HANDLE port, const COMMTIMEOUTS& wanted)
{
    COMMTIMEOUTS held{};
    if (GetCommTimeouts(port, &held) && held.ReadIntervalTimeout == wanted.ReadIntervalTimeout &&
        held.ReadTotalTimeoutMultiplier == wanted.ReadTotalTimeoutMultiplier &&
        held.ReadTotalTimeoutConstant == wanted.ReadTotalTimeoutConstant &&
        held.WriteTotalTimeoutMultiplier == wanted.WriteTotalTimeoutMultiplier &&
        held.WriteTotalTimeoutConstant == wanted.WriteTotalTimeoutConstant)
        return true;
    COMMTIMEOUTS copy = wanted;
    return SetCommTimeouts(port, &copy) != 0;
}

COMMTIMEOUTS ToCommTimeouts(const PortTimeouts& t)
{
    return COMMTIMEOUTS{t.readInterval, t.readTotalMultiplier, t.readTotalConstant,
                        t.writeTotalMultiplier, t.writeTotalConstant};
}

DWORD InputQueueSize(HANDLE port)
{
    COMMPROP properties{};
    return GetCommProperties(port, &properties) ? properties.dwCurrentRxQueue : 0;
}
