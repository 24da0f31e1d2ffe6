// The port list from HKLM\HARDWARE\DEVICEMAP\SERIALCOMM, where every serial driver enters
// the COM name of each port it runs, and the friendly names from SetupAPI's Ports class,
// matched by the PortName each of its devices keeps in its registry key.
#include "com_port_order.h"
#include "serial_ports.h"

#include <windows.h>
// devguid.h's class GUIDs are defined, not only declared, after initguid.h.
#include <initguid.h>
#include <devguid.h>
#include <setupapi.h>

#include <algorithm>
#include <charconv>
#include <map>

namespace {

// The number after "COM", or -1 for a name of another form.
int ComNumber(const std::string& name)
{
    // Case is ignored and at least one character must follow "COM", so "com3" gives 3 while "COM"
    // alone gives -1; the whole rest must parse, so "COM3A" stops at 'A' and gives -1.
    if (name.size() < 4 || _strnicmp(name.c_str(), "COM", 3) != 0)
        return -1;
    int number = -1;
    const auto [end, error] = std::from_chars(name.data() + 3, name.data() + name.size(), number);
    return error == std::errc() && end == name.data() + name.size() ? number : -1;
}

// Each value of the key holds one COM name as its data; a key that cannot be opened gives an empty
// list, and a name listed twice is kept once.
std::vector<std::string> RegisteredComNames()
{
    std::vector<std::string> names;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return names;
    for (DWORD index = 0;; ++index) {
        char valueName[256];
        DWORD valueNameLength = sizeof valueName;
        BYTE data[256];
        // One byte is held back so the terminator written after the read always fits, as registry
        // strings need not carry their own.
        DWORD dataLength = sizeof data - 1;
        DWORD type = 0;
        const LONG result = RegEnumValueA(key, index, valueName, &valueNameLength, nullptr, &type,
                                          data, &dataLength);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        // A value whose data is longer than the buffer fails with ERROR_MORE_DATA and is skipped
        // like any value that is not a string.
        if (result != ERROR_SUCCESS || type != REG_SZ)
            continue;
        data[dataLength] = '\0';
        std::string name(reinterpret_cast<const char*>(data));
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    }
    RegCloseKey(key);
    return names;
}

// Gives an empty string where the value is missing, too long or not REG_SZ; the last byte is held
// back for the terminator, as above.
std::string RegistryText(HKEY key, const char* valueName)
{
    char text[256];
    DWORD length = sizeof text - 1;
    DWORD type = 0;
    if (RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(text), &length) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
        return {};
    text[length] = '\0';
    return text;
}

// COM name → friendly name, for the devices of the Ports class that are present.
std::map<std::string, std::string> FriendlyNames()
{
    std::map<std::string, std::string> names;
    // DIGCF_PRESENT leaves out devices that are installed but not plugged in.
    HDEVINFO devices = SetupDiGetClassDevsA(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (devices == INVALID_HANDLE_VALUE)
        return names;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD index = 0; SetupDiEnumDeviceInfo(devices, index, &device); ++index) {
        HKEY key = SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
        if (key == INVALID_HANDLE_VALUE)
            continue;
        const std::string portName = RegistryText(key, "PortName");
        RegCloseKey(key);
        char friendly[256];
        DWORD type = 0;
        // A device with no PortName or no friendly name adds nothing; should two devices give the
        // same PortName, the later one enumerated wins.
        if (!portName.empty() &&
            SetupDiGetDeviceRegistryPropertyA(devices, &device, SPDRP_FRIENDLYNAME, &type,
                                              reinterpret_cast<BYTE*>(friendly),
                                              sizeof friendly - 1, nullptr) &&
            type == REG_SZ) {
            friendly[sizeof friendly - 1] = '\0';
            names[portName] = friendly;
        }
    }
    SetupDiDestroyDeviceInfoList(devices);
    return names;
}

}  // namespace

// Numbered names come first, in number order: "COM2" precedes "COM10" because 2 < 10. Names with
// equal numbers, such as "COM3" and "com3", and names that both have no number, fall back to plain
// text order.
bool ComPortLess(const std::string& a, const std::string& b)
{
    const int numberA = ComNumber(a);
    const int numberB = ComNumber(b);
    if ((numberA < 0) != (numberB < 0))
        return numberA >= 0;
    if (numberA != numberB)
        return numberA < numberB;
    return a < b;
}

std::vector<PresentPort> ListSerialPorts()
{
    const std::map<std::string, std::string> friendly = FriendlyNames();
    std::vector<PresentPort> ports;
    // A port that SetupAPI does not list keeps an empty friendly name.
    for (std::string& name : RegisteredComNames()) {
        const auto found = friendly.find(name);
        ports.push_back({std::move(name), found != friendly.end() ? found->second : std::string()});
    }
    std::sort(ports.begin(), ports.end(),
              [](const PresentPort& a, const PresentPort& b) { return ComPortLess(a.name, b.name); });
    return ports;
}
