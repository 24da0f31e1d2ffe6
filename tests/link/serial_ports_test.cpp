// The port list from a sysfs tree of the test's own, laid out as the kernel lays out
// /sys/class/tty.
#include "serial_adapter.h"
#include "sysfs_ports.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> PortNames(const std::string& sysRoot)
{
    std::vector<std::string> names;
    for (const PresentPort& port : ListSerialPortsIn(sysRoot))
        names.push_back(port.name);
    return names;
}

class FakeTtyClass : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/ttyclassXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override { fs::remove_all(root); }

    // hardware: whether a device link stands behind the tty; type: a serial-core UART type.
    void AddTty(const std::string& name, bool hardware, const char* type = nullptr)
    {
        const fs::path devices = fs::path(root) / "devices" / name;
        fs::create_directories(devices);
        if (hardware) {
            fs::create_directories(fs::path(root) / "devices" / "parents" / name);
            fs::create_directory_symlink(fs::path(root) / "devices" / "parents" / name,
                                         devices / "device");
        }
        if (type)
            std::ofstream(devices / "type") << type << "\n";
        fs::create_directories(fs::path(root) / "class" / "tty");
        fs::create_directory_symlink(devices, fs::path(root) / "class" / "tty" / name);
    }

    fs::path root;
};

}  // namespace

TEST_F(FakeTtyClass, ListsPortsWithHardwareInNaturalOrder)
{
    AddTty("ttyS10", true, "4");
    AddTty("ttyS2", true, "4");
    AddTty("ttyS0", true, "4");
    AddTty("ttyS1", true, "0");  // a placeholder of the 8250 driver
    AddTty("ttyS3", true, "0");
    AddTty("ttyUSB10", true);
    AddTty("ttyUSB9", true);
    AddTty("ttyACM0", true);
    AddTty("ttyAMA0", true, "126");
    AddTty("tty0", false);
    AddTty("tty12", false);
    AddTty("console", false);
    AddTty("ptmx", false);
    AddTty("ttyprintk", false);
    EXPECT_EQ(PortNames(root.string()),
              (std::vector<std::string>{"ttyACM0", "ttyAMA0", "ttyS0", "ttyS2", "ttyS10", "ttyUSB9",
                                        "ttyUSB10"}));
}

TEST_F(FakeTtyClass, ADanglingDeviceLinkOrAMissingTreeGivesNoPorts)
{
    AddTty("ttyUSB0", true);
    fs::remove_all(root / "devices" / "parents");  // the adapter was pulled out meanwhile
    EXPECT_TRUE(PortNames(root.string()).empty());
    EXPECT_TRUE(PortNames((root / "nowhere").string()).empty());
}

TEST_F(FakeTtyClass, APortTheKernelConsoleRunsOnIsNotOffered)
{
    AddTty("ttyS0", true, "4");
    AddTty("ttyS1", true, "4");
    AddTty("ttyUSB0", true);
    AddTty("tty0", false);
    AddTty("console", false);
    std::ofstream(root / "devices" / "console" / "active") << "tty0 ttyS0\n";
    EXPECT_EQ(PortNames(root.string()), (std::vector<std::string>{"ttyS1", "ttyUSB0"}));
}

namespace {

// A USB device's directory with the strings it reports, below a root hub that has strings of
// its own, which must never be taken for the adapter's.
fs::path AddUsbDevice(const fs::path& root, const std::string& port,
                      const std::vector<std::pair<const char*, const char*>>& strings)
{
    const fs::path hub = root / "devices" / "pci0000:00" / "usb1";
    fs::create_directories(hub);
    std::ofstream(hub / "idVendor") << "1d6b\n";
    std::ofstream(hub / "manufacturer") << "Linux 6.1.0 xhci-hcd\n";
    const fs::path device = hub / port;
    fs::create_directories(device);
    std::ofstream(device / "idVendor") << "0403\n";
    for (const auto& [name, value] : strings)
        std::ofstream(device / name) << value << "\n";
    return device;
}

}  // namespace

TEST_F(FakeTtyClass, AUsbAdapterIsDescribedByTheStringsItReports)
{
    const fs::path ftdi = AddUsbDevice(
        root, "1-1",
        {{"manufacturer", "FTDI"}, {"product", "FT232R USB UART"}, {"serial", "A50285BI"}});
    const fs::path pico = AddUsbDevice(root, "1-2", {{"product", "Pico  "}});
    const fs::path silent = AddUsbDevice(root, "1-3", {});
    const struct {
        const char* tty;
        fs::path device;  // the tty's device directory; empty for none
        std::string description;
    } cases[] = {
        // usb-serial drivers put a port of their own between the interface and the tty
        {"ttyUSB0", ftdi / "1-1:1.0" / "ttyUSB0", "FTDI FT232R USB UART, serial A50285BI"},
        // cdc-acm's tty hangs from the interface itself; padding is trimmed
        {"ttyACM0", pico / "1-2:1.0", "Pico"},
        {"ttyUSB1", silent / "1-3:1.0" / "ttyUSB1", ""},
        {"ttyS0", root / "devices" / "platform" / "serial8250", ""},
        {"ttyS1", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tty);
        const fs::path ttyDir = root / "devices" / "ttys" / c.tty;
        fs::create_directories(ttyDir);
        if (!c.device.empty()) {
            fs::create_directories(c.device);
            fs::create_directory_symlink(c.device, ttyDir / "device");
        }
        fs::create_directories(root / "class" / "tty");
        fs::create_directory_symlink(ttyDir, root / "class" / "tty" / c.tty);
        const SerialAdapter adapter = AdapterOf(c.tty, root.string());
        EXPECT_EQ(adapter.Description(), c.description);
        EXPECT_EQ(adapter.Known(), !c.description.empty());
    }
    EXPECT_EQ(AdapterOf("ttyUSB0", root.string()).serial, "A50285BI");
    EXPECT_FALSE(AdapterOf("ttyUSB7", root.string()).Known()) << "a tty that is gone";
}
