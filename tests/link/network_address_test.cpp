// The network port names as a technician types them, and the words for those that are off.
#include "network_address.h"

#include <gtest/gtest.h>

namespace {

// Each name must be taken as a network name and parse to the whole expected address. The scheme is
// matched without regard to case, tcp and socket both give raw bytes, and a trailing slash is
// accepted. Brackets are stripped from an IPv6 host while its zone suffix is kept, and port
// numbers 1 and 65535 both pass.
TEST(NetworkAddress, NamesThatReachALine)
{
    using enum NetworkKind;
    struct Case {
        std::string name;
        NetworkAddress address;
    } cases[] = {
        {"rfc2217://192.168.1.20:2217", {ComPortControl, "192.168.1.20", 2217}},
        {"tcp://gateway-3.plant.example:502", {RawBytes, "gateway-3.plant.example", 502}},
        {"socket://localhost:7000", {RawBytes, "localhost", 7000}},
        {"RFC2217://Box:1", {ComPortControl, "Box", 1}},
        {"tcp://10.0.0.1:65535/", {RawBytes, "10.0.0.1", 65535}},
        {"rfc2217://[::1]:2217", {ComPortControl, "::1", 2217}},
        {"tcp://[fe80::1%eth0]:4001", {RawBytes, "fe80::1%eth0", 4001}},
    };
    for (const Case& c : cases) {
        NetworkAddress address;
        std::string problem;
        EXPECT_TRUE(HasNetworkScheme(c.name)) << c.name;
        // ASSERT stops at the first name that fails and shows the parser's own words for it.
        ASSERT_TRUE(ParseNetworkAddress(c.name, address, problem)) << c.name << ": " << problem;
        EXPECT_EQ(address, c.address) << c.name;
    }
}

// Every name here carries a recognized scheme, so only the parser refuses it. Its problem text
// must match character for character, so rewording a message in the parser means rewording it
// here.
TEST(NetworkAddress, NamesThatAreRefusedWithTheirFault)
{
    struct Case {
        std::string name;
        std::string problem;
    } cases[] = {
        {"rfc2217://192.168.1.20", "The network port has no port number: write HOST:PORT, as "
                                   "192.168.1.20:2217."},
        {"tcp://:502", "The network port has no host before its port number."},
        {"tcp://box:0", "The network port's number \"0\" is not one from 1 to 65535."},
        {"tcp://box:65536", "The network port's number \"65536\" is not one from 1 to 65535."},
        {"tcp://box:50a", "The network port's number \"50a\" is not one from 1 to 65535."},
        {"tcp://box:", "The network port's number \"\" is not one from 1 to 65535."},
        {"tcp://::1:502", "An IPv6 address is written in brackets with the port after them, as "
                          "[::1]:2217."},
        {"tcp://[::1]502", "An IPv6 address is written in brackets with the port after them, as "
                           "[::1]:2217."},
        {"tcp://bo x:502", "The network port's host \"bo x\" is not a name or an address."},
    };
    for (const Case& c : cases) {
        NetworkAddress address;
        std::string problem;
        EXPECT_TRUE(HasNetworkScheme(c.name)) << c.name;
        EXPECT_FALSE(ParseNetworkAddress(c.name, address, problem)) << c.name;
        EXPECT_EQ(problem, c.problem) << c.name;
    }
}

// A scheme with one slash, or a scheme the parser does not know, leaves the name a device name.
// Both calls refuse it, and the problem text is not checked.
TEST(NetworkAddress, DevicesAreNoNetworkPorts)
{
    for (const char* name : {"/dev/ttyUSB0", "ttyS0", "COM3", "\\\\.\\COM12", "tcp:/box:1",
                             "udp://box:1", ""}) {
        NetworkAddress address;
        std::string problem;
        EXPECT_FALSE(HasNetworkScheme(name)) << name;
        EXPECT_FALSE(ParseNetworkAddress(name, address, problem)) << name;
    }
}

}  // namespace
