// The line's direction by RTS on Windows: the DCB each way asks the driver for, as a table,
// and under Wine, on a COM port over a pseudo-terminal that has no RTS line, what the port
// makes of the choice, that the sensor is still read, and that Close puts the DCB's RTS back.
#include "brokered_sensor.h"
#include "modbus_master.h"
#include "serial_port.h"
#include "rts_direction.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

namespace {

class Win32Port : public SerialPort {
public:
    HANDLE Handle() const { return reinterpret_cast<HANDLE>(handle); }
};

DWORD HeldRtsControl(HANDLE port)
{
    DCB held{};
    held.DCBlength = sizeof held;
    return GetCommState(port, &held) ? held.fRtsControl : 0xFF;
}

}  // namespace

TEST(Win32RtsDirection, EachWayAsksTheDcbForItsRtsAndLeavesDtrAlone)
{
    struct Case {
        DirectionWay way;
        DWORD rtsBefore;
        DWORD rtsAfter;
    } const cases[] = {
        {DirectionWay::DriverRts, RTS_CONTROL_ENABLE, RTS_CONTROL_TOGGLE},
        {DirectionWay::DriverRts, RTS_CONTROL_DISABLE, RTS_CONTROL_TOGGLE},
        // RTS by hand: EscapeCommFunction may move it only while the DCB leaves it alone, and
        // low is the transceiver listening.
        {DirectionWay::TimedRts, RTS_CONTROL_ENABLE, RTS_CONTROL_DISABLE},
        {DirectionWay::TimedRts, RTS_CONTROL_TOGGLE, RTS_CONTROL_DISABLE},
        {DirectionWay::RtsMissing, RTS_CONTROL_ENABLE, RTS_CONTROL_DISABLE},
        // The adapter's own direction: whatever the device has, an RS-485 adapter's toggling too.
        {DirectionWay::Adapter, RTS_CONTROL_ENABLE, RTS_CONTROL_ENABLE},
        {DirectionWay::Adapter, RTS_CONTROL_TOGGLE, RTS_CONTROL_TOGGLE},
        {DirectionWay::Adapter, RTS_CONTROL_DISABLE, RTS_CONTROL_DISABLE},
    };
    for (const Case& c : cases) {
        for (DWORD dtr : {DTR_CONTROL_ENABLE, DTR_CONTROL_DISABLE}) {
            DCB dcb{};
            dcb.BaudRate = 9600;
            dcb.fRtsControl = c.rtsBefore;
            dcb.fDtrControl = dtr;
            SetDirectionState(dcb, c.way);
            EXPECT_EQ(dcb.fRtsControl, c.rtsAfter)
                << static_cast<int>(c.way) << " from " << c.rtsBefore;
            EXPECT_EQ(dcb.fDtrControl, dtr);
            EXPECT_EQ(dcb.BaudRate, 9600u);
        }
    }
}

// Wine refuses RTS_CONTROL_TOGGLE (ERROR_NOT_SUPPORTED) and its COM port over a
// pseudo-terminal refuses EscapeCommFunction's RTS: the port falls back from the driver's
// toggling to RTS by hand and finds none, says so, and the frames still go out. Even parity
// is left out, as a pty under Wine now and then refuses it.
TEST(Win32RtsDirection, WhereTheDriverRefusesTheToggleThePortFallsBackAndTellsWhatItFound)
{
    BrokeredSensor sensor("--parity none");
    ASSERT_TRUE(sensor.Started());
    Win32Port port;
    ModbusRtuMaster master{port, 1024, 1024};
    ASSERT_TRUE(port.Open(sensor.Path().c_str()));
    ASSERT_TRUE(port.Configure(9600, 0));
    const DWORD rtsAtOpen = HeldRtsControl(port.Handle());
    port.Close();

    struct Step {
        LineDirection chosen;
        DirectionWay told;
    } const steps[] = {{LineDirection::Rts, DirectionWay::RtsMissing},
                       {LineDirection::Adapter, DirectionWay::Adapter},
                       {LineDirection::Rts, DirectionWay::RtsMissing}};
    for (const Step& step : steps) {
        SCOPED_TRACE(DirectionName(step.chosen));
        port.ChooseDirection(step.chosen);
        ASSERT_TRUE(port.Open(sensor.Path().c_str()));
        ASSERT_TRUE(port.Configure(9600, 0)) << "a refused toggle is no refused line";
        EXPECT_EQ(port.DirectionInUse(), step.told);
        EXPECT_TRUE(master.ReadInputRegisters(247, 100, 2)) << "the frames go out without RTS";
        port.Close();
        ASSERT_TRUE(port.Open(sensor.Path().c_str()));
        EXPECT_EQ(HeldRtsControl(port.Handle()), rtsAtOpen) << "Close put RTS back";
        port.Close();
    }
}
