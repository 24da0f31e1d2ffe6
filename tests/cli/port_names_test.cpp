// The names a technician gives the program: a long /dev/serial/by-id/... link reaches its
// adapter, the system console is refused unless --force, and the port list names each
// port's adapter. The console and the adapters come from a sysfs tree of the test's own,
// which the program sees in place of /sys, so nothing depends on this machine's devices.
#include "cli_fixture.h"
#include "port_failure.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr const char* Profile1Line = "profile 1: 21.500    1.000    -2.000  ";

struct CommandCase {
    const char* name;
    std::vector<std::string> arguments;  // the command, then what follows the port
    Outcome outcome;                     // with PORT for the port's path in the lines
};

void PrintTo(const CommandCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string WithPort(std::string line, const std::string& path)
{
    if (const size_t at = line.find("PORT"); at != std::string::npos)
        line.replace(at, 4, path);
    return line;
}

class TempTree {
public:
    TempTree()
    {
        char pattern[] = "/tmp/clinamesXXXXXX";
        if (mkdtemp(pattern))
            root = pattern;
    }
    ~TempTree() { fs::remove_all(root); }

    // A file with contents, its directories made first.
    void Write(const fs::path& relative, const std::string& contents) const
    {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << contents;
    }
    // The tty NAME in class/tty, with its device directory at devicePath when there is one.
    void AddTty(const std::string& name, const fs::path& devicePath) const
    {
        const fs::path ttyDir = root / "devices" / "virtual" / name;
        fs::create_directories(ttyDir);
        fs::create_directories(root / devicePath);
        fs::create_directory_symlink(root / devicePath, ttyDir / "device");
        fs::create_directories(root / "class" / "tty");
        fs::create_directory_symlink(ttyDir, root / "class" / "tty" / name);
    }

    fs::path root;
};

class PortNamesTest : public CliFixture, public testing::TestWithParam<CommandCase> {
protected:
    // Runs the case's command on port, with the sysfs tree in place of /sys when given.
    CliRun RunCase(const std::string& port, const TempTree* sysfs = nullptr) const
    {
        std::vector<std::string> arguments = GetParam().arguments;
        arguments.insert(arguments.begin() + 1, port);
        return sysfs ? RunCliWithSysfs(sysfs->root, arguments) : RunCli(arguments);
    }

    void ExpectCaseOutcome(const CliRun& run, const std::string& path) const
    {
        Outcome expected = GetParam().outcome;
        for (Lines* lines : {&expected.out, &expected.err})
            for (std::string& line : *lines)
                line = WithPort(line, path);
        ExpectOutcome(expected, run);
    }
};

class LongNameTest : public PortNamesTest { };

// The name udev gives an FTDI adapter, far longer than a port's path may be.
TEST_P(LongNameTest, ALinkLongerThanThePortTakesReachesTheSensor)
{
    StartSensor({});
    TempTree tree;
    const fs::path byId = tree.root / "serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
    fs::create_directories(byId.parent_path());
    fs::create_symlink(sensor->DevicePath(), byId);

    ExpectCaseOutcome(RunCase(byId), byId);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Commands, LongNameTest,
    testing::Values(
        CommandCase{"read", {"read"}, {0, {Profile1Line}, {}}},
        CommandCase{"set", {"set", "--new-address", "10"},
                    {0, {"address 247 -> 10: written, read back 10",
                         "Success. Please power off and power on the sensor."}, {}}},
        CommandCase{"find", {"find"},
                    {0, {"Address 247, 9600 baud, Even parity, profile 1: 21.500 1.000 -2.000"}, {}}}),
    CaseName<CommandCase>);
// clang-format on

// An adapter unplugged: its link is gone, and the name is refused as too long for the port.
TEST(UnresolvedNameTest, ALongNameThatLeadsNowhereIsRefusedAsTooLong)
{
    const std::string unplugged = "/tmp/tarnwell-unplugged/usb-FTDI_FT232R_USB_UART_A50285BI";
    const CliRun run = RunCli({"read", unplugged});
    EXPECT_EQ(2, run.exitCode);
    EXPECT_EQ(Lines{"Can not open serial port \"" + unplugged +
                    "\": File name too long. The path is longer than 19 characters."},
              run.ErrLines());
}

class ConsoleTest : public PortNamesTest { };

// The sensor's pseudo-terminal is what the fake kernel writes its console to.
TEST_P(ConsoleTest, TheConsoleIsRefusedWithNothingSentUnlessForced)
{
    StartSensor({});
    TempTree sysfs;
    sysfs.Write("class/tty/console/active",
                "tty0 " + sensor->DevicePath().substr(std::string("/dev/").size()) + "\n");

    const CliRun run = RunCase(sensor->DevicePath(), &sysfs);
    if (run.exitCode == 125)
        GTEST_SKIP() << "no user and mount namespaces here: " << run.err;
    ExpectCaseOutcome(run, sensor->DevicePath());
    if (GetParam().outcome.exitCode != 0) {
        EXPECT_TRUE(sensor->Requests().empty());
    }
}

const std::string Refused = std::string("Can not open serial port \"PORT\": ") +
    SystemConsoleReason + " Give --force to use it all the same.";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Commands, ConsoleTest,
    testing::Values(
        CommandCase{"read", {"read"}, {2, {}, {Refused}}},
        CommandCase{"set", {"set", "--new-address", "10"}, {2, {}, {Refused}}},
        CommandCase{"find", {"find"}, {2, {}, {Refused}}},
        CommandCase{"read forced", {"read", "--force"}, {0, {Profile1Line}, {}}}),
    CaseName<CommandCase>);
// clang-format on

TEST(PortsAdapterTest, EachPortShowsItsAdapterAsAColumnAndInJson)
{
    TempTree sysfs;
    const fs::path usb = "devices/pci0000:00/usb1";
    sysfs.Write(usb / "1-1/idVendor", "0403\n");
    sysfs.Write(usb / "1-1/manufacturer", "FTDI\n");
    sysfs.Write(usb / "1-1/product", "FT232R USB UART\n");
    sysfs.Write(usb / "1-1/serial", "A50285BI\n");
    sysfs.Write(usb / "1-2/idVendor", "2e8a\n");
    sysfs.Write(usb / "1-2/product", "Pico\n");
    sysfs.AddTty("ttyUSB0", usb / "1-1/1-1:1.0/ttyUSB0");
    sysfs.AddTty("ttyACM0", usb / "1-2/1-2:1.0");
    sysfs.AddTty("ttyS4", "devices/platform/serial8250");

    const CliRun text = RunCliWithSysfs(sysfs.root, {"ports"});
    if (text.exitCode == 125)
        GTEST_SKIP() << "no user and mount namespaces here: " << text.err;
    ExpectOutcome(
        {0, {"ttyACM0  Pico", "ttyS4", "ttyUSB0  FTDI FT232R USB UART, serial A50285BI"}, {}},
        text);

    const CliRun json = RunCliWithSysfs(sysfs.root, {"ports", "--json"});
    EXPECT_EQ(0, json.exitCode);
    std::vector<nlohmann::json> objects;
    for (const std::string& line : json.OutLines())
        objects.push_back(nlohmann::json::parse(line));
    EXPECT_EQ(objects,
              (std::vector<nlohmann::json>{
                  {{"port", "ttyACM0"},
                   {"path", "/dev/ttyACM0"},
                   {"adapter", {{"maker", nullptr}, {"model", "Pico"}, {"serial", nullptr}}}},
                  {{"port", "ttyS4"}, {"path", "/dev/ttyS4"}},
                  {{"port", "ttyUSB0"},
                   {"path", "/dev/ttyUSB0"},
                   {"adapter",
                    {{"maker", "FTDI"}, {"model", "FT232R USB UART"}, {"serial", "A50285BI"}}}},
              }));
}

}  // namespace
