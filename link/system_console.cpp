// The console's ttys are named as under /dev; a port given through a link (/dev/serial0 on
// many boards) is compared by the node the link leads to.
#include "system_console.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

std::vector<std::string> ConsoleTtys(const std::string& consoleList)
{
    std::ifstream active(consoleList);
    return {std::istream_iterator<std::string>(active), std::istream_iterator<std::string>()};
}

bool IsSystemConsole(const char* path, const std::string& consoleList)
{
    std::error_code error;
    const std::string device = std::filesystem::canonical(path, error).string();
    constexpr std::string_view devPrefix = "/dev/";
    if (error || !device.starts_with(devPrefix))
        return false;
    const std::vector<std::string> consoles = ConsoleTtys(consoleList);
    return std::find(consoles.begin(), consoles.end(), device.substr(devPrefix.size())) !=
        consoles.end();
}
