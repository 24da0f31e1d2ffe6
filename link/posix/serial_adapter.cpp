// The tty's device is a USB interface or a port below one (usb-serial drivers); the USB
// device that carries the maker's strings is the first directory above it with an idVendor.
#include "serial_adapter.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Interface, usb-serial port and tty: the USB device is never further up than this.
constexpr int LevelsToUsbDevice = 4;

std::string Attribute(const fs::path& directory, const char* name)
{
    std::ifstream file(directory / name);
    std::string value;
    std::getline(file, value);
    // Some devices pad their strings; a column of them reads better without.
    while (!value.empty() && (value.back() == ' ' || value.back() == '\r'))
        value.pop_back();
    return value;
}

}  // namespace

std::string SerialAdapter::Description() const
{
    std::string text = maker;
    if (!model.empty())
        text += (text.empty() ? "" : " ") + model;
    if (!serial.empty())
        text += (text.empty() ? "serial " : ", serial ") + serial;
    return text;
}

SerialAdapter AdapterOf(const std::string& ttyName, const std::string& sysRoot)
{
    std::error_code error;
    fs::path directory =
        fs::canonical(fs::path(sysRoot) / "class" / "tty" / ttyName / "device", error);
    for (int level = 0; !error && level <= LevelsToUsbDevice && directory.has_relative_path();
         ++level, directory = directory.parent_path()) {
        if (fs::exists(directory / "idVendor", error))
            return {Attribute(directory, "manufacturer"), Attribute(directory, "product"),
                    Attribute(directory, "serial")};
    }
    return {};
}
