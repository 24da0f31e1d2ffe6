// Builds the line's DCB and keeps the driver's time-outs in step with the port's.
#include "comm_settings.h"

bool MakeLineState(DCB& dcb, uint32_t baud, uint8_t parityCode)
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
