// The console's ttys are named as under /dev. The check runs before every open of a port, so
// it makes two plain system calls and a read rather than walking the path: the descriptor's
// link in /proc already names the node any links of the given path lead to.
#include "system_console.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <iterator>
#include <string_view>

std::vector<std::string> ConsoleTtys(const std::string& consoleList)
{
    std::ifstream active(consoleList);
    return {std::istream_iterator<std::string>(active), std::istream_iterator<std::string>()};
}

bool IsSystemConsole(const char* deviceLink, const char* consoleList)
{
    char device[PATH_MAX];
    const ssize_t deviceLength = readlink(deviceLink, device, sizeof device);
    constexpr std::string_view devPrefix = "/dev/";
    std::string_view name(device, deviceLength > 0 ? static_cast<size_t>(deviceLength) : 0);
    if (!name.starts_with(devPrefix))
        return false;
    name.remove_prefix(devPrefix.size());

    const int fd = open(consoleList, O_RDONLY | O_CLOEXEC);
    if (fd == -1)
        return false;
    char text[512];  // a handful of tty names
    const ssize_t length = read(fd, text, sizeof text);
    close(fd);
    std::string_view list(text, length > 0 ? static_cast<size_t>(length) : 0);
    while (!list.empty()) {
        const size_t start = list.find_first_not_of(" \t\n");
        if (start == std::string_view::npos)
            break;
        list.remove_prefix(start);
        const size_t end = std::min(list.find_first_of(" \t\n"), list.size());
        if (list.substr(0, end) == name)
            return true;
        list.remove_prefix(end);
    }
    return false;
}
