// The port the tool holds picks the serial device or the network by the name alone, and the
// master reads through it the same either way; a malformed network name is refused with the
// parser's words, never looked for as a device.
#include <gtest/gtest.h>

#include "line_port.h"
#include "modbus_master.h"
#include "open_errors.h"
#include "ser2net_server.h"
#include "virtual_sensor.h"

namespace {

enum class Served { Serial, Rfc2217, Tcp };

struct NameCase {
    const char* name;
    Served served;
};

class LinePortNames : public ::testing::TestWithParam<NameCase> { };

INSTANTIATE_TEST_SUITE_P(Kinds, LinePortNames,
                         ::testing::Values(NameCase{"Serial", Served::Serial},
                                           NameCase{"Rfc2217", Served::Rfc2217},
                                           NameCase{"Tcp", Served::Tcp}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(LinePortNames, OpensTheNamedPortAndTheMasterReadsThroughIt)
{
    VirtualSensor sensor({.profile = 2, .values = {1.25, 0.0, 655.35}});
    ASSERT_TRUE(sensor.Start());
    const Served served = GetParam().served;
    Ser2netServer server(sensor.DevicePath(), served == Served::Rfc2217);
    std::string name = sensor.DevicePath();
    if (served != Served::Serial) {
        ASSERT_TRUE(server.Start());
        name = server.Url();
    }
    LinePort port;
    ModbusRtuMaster master{port, 1024, 1024};
    ASSERT_TRUE(port.Open(name)) << port.NetworkProblem();
    ASSERT_TRUE(port.Configure(9600, 2));
    EXPECT_EQ(port.IsNetwork(), served != Served::Serial);
    if (served != Served::Serial) {
        EXPECT_EQ(port.NetworkKind(),
                  served == Served::Rfc2217 ? NetworkKind::ComPortControl : NetworkKind::RawBytes);
        EXPECT_GT(port.RoundTrip().count(), 0);
    }
    EXPECT_STREQ(port.PortName(), name.c_str());
    ASSERT_TRUE(master.ReadInputRegisters(247, 0, 3));
    EXPECT_EQ(master.GetRegister(2), 0xFFFF);

    // One port at a time, whichever kind the next name is.
    EXPECT_FALSE(port.Open(served == Served::Serial ? server.Url() : sensor.DevicePath()));
    EXPECT_EQ(port.OpenError(), PortBusyError);
    EXPECT_TRUE(port.IsOpen());
    port.Close();
    EXPECT_FALSE(port.IsOpen());
}

TEST(LinePort, RefusesAMalformedNetworkNameWithTheParsersWords)
{
    LinePort port;
    EXPECT_FALSE(port.Open("rfc2217://127.0.0.1"));
    EXPECT_EQ(port.OpenError(), LinePort::NetworkOpenError);
    EXPECT_TRUE(port.IsNetwork());
    NetworkAddress unused;
    std::string parserWords;
    ParseNetworkAddress("rfc2217://127.0.0.1", unused, parserWords);
    EXPECT_EQ(port.NetworkProblem(), parserWords);
    EXPECT_FALSE(port.IsOpen());
}

}  // namespace
