// Which device a name reaches: the long links a technician tells adapters apart by reach
// their device, and the tty the kernel writes its console to is refused unless allowed. A
// pseudo-terminal stands in for the device, and a console list of the test's own for the
// kernel's, so nothing here depends on this machine's console.
#include "device_path.h"
#include "modbus_master.h"
#include "serial_port.h"
#include "port_state.h"
#include "pty_pair.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class LinkedPty : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.Ok());
        char pattern[] = "/tmp/namesXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        fs::remove_all(dir);
        fs::remove(shortLink);
    }

    // A link named as udev names an FTDI adapter, far longer than a port's path may be.
    std::string ByIdLink(const std::string& target)
    {
        const fs::path link = dir / "serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
        fs::create_directories(link.parent_path());
        fs::create_symlink(target, link);
        return link;
    }

    // A link to the pseudo-terminal short enough for Open, as /dev/serial0 is on many boards.
    std::string ShortLink()
    {
        shortLink = "/tmp/tw" + std::to_string(getpid());
        fs::create_symlink(pty.SlavePath(), shortLink);
        return shortLink;
    }

    // The pseudo-terminal's name as the console list would give a tty's: its path under /dev.
    std::string PtyTtyName() const { return pty.SlavePath().substr(std::string("/dev/").size()); }

    std::string ConsoleList(const std::string& contents)
    {
        const fs::path list = dir / "active";
        std::ofstream(list) << contents;
        return list;
    }

    PtyPair pty;
    fs::path dir;
    fs::path shortLink;
};

}  // namespace

TEST_F(LinkedPty, ALongNameOpensTheDeviceItLinksToAndOnlyANameThatResolvesToNothingShortFails)
{
    const std::string viaLink = ByIdLink(pty.SlavePath());
    const fs::path chain = dir / "a-link-to-the-by-id-link-of-the-adapter";
    fs::create_symlink(viaLink, chain);
    const fs::path longTarget = dir / "a-device-node-with-a-name-far-too-long";
    std::ofstream(longTarget) << "";
    const fs::path toLongName = dir / "long-link-to-long-name";
    fs::create_symlink(longTarget, toLongName);
    const std::string shortLink = ShortLink();

    const struct {
        const char* what;
        std::string path;
        std::string openable;
        int error;
    } cases[] = {
        {"a long link", viaLink, pty.SlavePath(), 0},
        {"a link to a long link", chain, pty.SlavePath(), 0},
        {"a short link keeps its own name", shortLink, shortLink, 0},
        {"a long link to a long name", toLongName, toLongName, ENAMETOOLONG},
        {"a long name that leads nowhere", dir / "serial/by-id/usb-unplugged-if00",
         dir / "serial/by-id/usb-unplugged-if00", ENAMETOOLONG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string openable = OpenablePath(c.path);
        EXPECT_EQ(openable, c.openable);
        SerialPort port;
        EXPECT_EQ(port.Open(openable.c_str()), c.error == 0);
        EXPECT_EQ(port.OpenError(), c.error);
    }
}

TEST_F(LinkedPty, TheSystemConsoleIsRefusedByAnyNameUnlessAllowed)
{
    const std::string shortLink = ShortLink();
    const struct {
        const char* what;
        std::string consoles;  // the console list's contents
        std::string path;
        bool allowed;
        bool opens;
    } cases[] = {
        {"the console by its own name", "tty0 " + PtyTtyName() + "\n", pty.SlavePath(), false,
         false},
        {"the console through a link", PtyTtyName(), shortLink, false, false},
        {"the console, allowed", PtyTtyName(), pty.SlavePath(), true, true},
        {"a console elsewhere", "tty0 ttyS0\n", pty.SlavePath(), false, true},
        {"an empty list", "", pty.SlavePath(), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SerialPort port;
        port.Platform().consoleList = ConsoleList(c.consoles);
        port.AllowConsole(c.allowed);
        EXPECT_EQ(port.Open(c.path.c_str()), c.opens);
        EXPECT_EQ(port.OpenError(), c.opens ? 0 : SerialPort::SystemConsoleError);
        EXPECT_EQ(port.IsOpen(), c.opens);
    }
    SerialPort port;
    port.Platform().consoleList = (dir / "no-such-list").string();
    EXPECT_TRUE(port.Open(pty.SlavePath().c_str())) << "a kernel without a console list";
}
