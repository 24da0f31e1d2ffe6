// The names a technician tells two adapters apart by, /dev/serial/by-id/... and
// /dev/serial/by-path/..., are links far longer than the 19 characters a port's path may
// have; the device node they lead to is short.
#pragma once

#include <string>

// The path to hand to SerialPort::Open: path itself when it is short enough or a network
// name (rfc2217://, tcp://, socket://), otherwise the node its links lead to when that one
// is, otherwise path unchanged, which Open refuses as too long. Short paths are passed through without a system call: the port is opened every
// second, and a short link (/dev/modem) keeps its own name for the lock files.
std::string OpenablePath(const std::string& path);
