// The port's line configuration on Windows: the DCB and the time-outs that follow from the
// baud rate.
#include "comm_settings.h"
#include "serial_port.h"
#include "port_state.h"
#include "rts_direction.h"
#include "wire_time.h"

bool SerialPort::Configure(uint32_t baud, uint8_t parityCode)
{
    // Below 1200 baud the interval formula would divide by zero; such rates are refused.
    HANDLE port = reinterpret_cast<HANDLE>(handle);
    DCB state{};
    state.DCBlength = sizeof state;
    if (baud < 1200 || handle == -1 || !GetCommState(port, &state) ||
        !MakeLineState(state, baud, parityCode, InputQueueSize(port)))
        return false;
    DirectionWay way = DirectionWay::Adapter;
    if (!SetLineWithDirection(port, state, Platform().chosen, way))
        return false;
    Platform().direction = way;
    Platform().dtrOn = state.fDtrControl != DTR_CONTROL_DISABLE;
    directionInUse = way;
    timeouts = PortTimeouts::ForBaud(baud);
    // Read and Write apply them again should this fail, so its result is not needed here.
    ApplyTimeouts(port, ToCommTimeouts(timeouts));
    characterMicroseconds = CharacterMicroseconds(baud, parityCode);
    this->parityCode = parityCode;
    return true;
}

bool SerialPort::CheckInputFraming(bool on)
{
    // Windows checks parity when fParity is set; with no error character the failing bytes
    // are flagged to ClearCommError rather than dropped, so the CRC still has the last word.
    // Its read-back is no test: Wine derives fParity from the parity and ignores the flag.
    HANDLE port = reinterpret_cast<HANDLE>(handle);
    DCB state{};
    state.DCBlength = sizeof state;
    if (handle == -1 || !GetCommState(port, &state))
        return false;
    state.fParity = on ? TRUE : FALSE;
    return SetCommState(port, &state) != 0;
}
