// The port list from HKLM\HARDWARE\DEVICEMAP\SERIALCOMM, where every serial driver enters
// the COM name of each port it runs, and the friendly names from SetupAPI's Ports class,
// matched by the PortName each of its devices keeps in its registry key. All of them read
// through the wide calls, so a "Serielles USB-Gerät" reaches the list in UTF-8.
#include "com_port_order.h"
#include "serial_ports.h"
#include "utf8_text.h"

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
    if (name.size() < 4 || _strnicmp(name.c_str(), "COM", 3) != 0)
        return -1;
    int number = -1;
    const auto [end, error] = std::from_chars(name.data() + 3, name.data() + name.size(), number);
    return error == std::errc() && end == name.data() + name.size() ? number : -1;
}

std::vector<std::string> RegisteredComNames()
{
    std::vector<std::string> names;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return names;
    for (DWORD index = 0;; ++index) {
        wchar_t valueName[256];
        DWORD valueNameLength = 256;
        wchar_t data[256];
        DWORD dataSize = sizeof data - sizeof(wchar_t);
        DWORD type = 0;
        const LONG result = RegEnumValueW(key, index, valueName, &valueNameLength, nullptr, &type,
                                          reinterpret_cast<BYTE*>(data), &dataSize);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        if (result != ERROR_SUCCESS || type != REG_SZ)
            continue;
        // A registry string need not end in a terminator.
        data[dataSize / sizeof(wchar_t)] = L'\0';
        std::string name = Utf8FromWide(data);
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    }
    RegCloseKey(key);
    return names;
}

std::string RegistryText(HKEY key, const wchar_t* valueName)
{
    wchar_t text[256];
    DWORD size = sizeof text - sizeof(wchar_t);
    DWORD type = 0;
    if (RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
        return {};
    text[size / sizeof(wchar_t)] = L'\0';
    return Utf8FromWide(text);
}

// COM name → friendly name, for the devices of the Ports class that are present.
std::map<std::string, std::string> FriendlyNames()
{
    std::map<std::string, std::string> names;
    HDEVINFO devices = SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (devices == INVALID_HANDLE_VALUE)
        return names;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD index = 0; SetupDiEnumDeviceInfo(devices, index, &device); ++index) {
        HKEY key = SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
        if (key == INVALID_HANDLE_VALUE)
            continue;
        const std::string portName = RegistryText(key, L"PortName");
        RegCloseKey(key);
        wchar_t friendly[256] = {};
        DWORD type = 0;
        if (!portName.empty() &&
            SetupDiGetDeviceRegistryPropertyW(devices, &device, SPDRP_FRIENDLYNAME, &type,
                                              reinterpret_cast<BYTE*>(friendly),
                                              sizeof friendly - sizeof(wchar_t), nullptr) &&
            type == REG_SZ) {
            friendly[255] = L'\0';
            names[portName] = Utf8FromWide(friendly);
        }
    }
    SetupDiDestroyDeviceInfoList(devices);
    return names;
}

}  // namespace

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
    for (std::string& name : RegisteredComNames()) {
        const auto found = friendly.find(name);
        ports.push_back({std::move(name), found != friendly.end() ? found->second : std::string()});
    }
    std::sort(ports.begin(), ports.end(),
              [](const PresentPort& a, const PresentPort& b) { return ComPortLess(a.name, b.name); });
    return ports;
}
