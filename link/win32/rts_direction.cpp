// Asking the driver first and timing RTS only where it cannot: a driver that toggles RTS
// does it by its own transmitter, where a program's wake-up may be a millisecond late.
#include "rts_direction.h"

void SetDirectionState(DCB& dcb, DirectionWay way)
{
    switch (way) {
    case DirectionWay::DriverRts:
        dcb.fRtsControl = RTS_CONTROL_TOGGLE;
        return;
    case DirectionWay::TimedRts:
    case DirectionWay::RtsMissing:
        // EscapeCommFunction may move RTS only while the DCB leaves it to the program.
        dcb.fRtsControl = RTS_CONTROL_DISABLE;
        return;
    case DirectionWay::Adapter:
        return;
    }
}

bool SetRts(HANDLE port, bool dtrOn, bool up)
{
    if (!EscapeCommFunction(port, up ? SETRTS : CLRRTS))
        return false;
    EscapeCommFunction(port, dtrOn ? SETDTR : CLRDTR);
    return true;
}

bool SetLineWithDirection(HANDLE port, DCB& state, LineDirection chosen, DirectionWay& way)
{
    if (chosen == LineDirection::Adapter) {
        way = DirectionWay::Adapter;
        return SetCommState(port, &state) != 0;
    }
    SetDirectionState(state, DirectionWay::DriverRts);
    DCB held{};
    held.DCBlength = sizeof held;
    // Some drivers take the DCB and quietly leave RTS as it was: the read-back decides.
    if (SetCommState(port, &state) && GetCommState(port, &held) &&
        held.fRtsControl == RTS_CONTROL_TOGGLE) {
        way = DirectionWay::DriverRts;
        return true;
    }
    SetDirectionState(state, DirectionWay::TimedRts);
    if (!SetCommState(port, &state))
        return false;
    way = SetRts(port, state.fDtrControl != DTR_CONTROL_DISABLE, false) ? DirectionWay::TimedRts : DirectionWay::RtsMissing;
    return true;
}
