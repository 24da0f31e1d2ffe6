// Serial terminal programs, modem managers and uucp announce that they use a port by a lock
// file in /var/lock, named LCK.. and the device's base name and holding their pid. Root
// passes the kernel's TIOCEXCL, so for root such a file is the only sign of another user
// that does not lock the device itself.
//
// The tool reads these files but writes none: it holds a port for a fraction of a second
// each tick and stores nothing on the machine, and a file of its own left behind by a crash
// would hold others off until they decide it is stale. While the tool holds the port, its
// TIOCEXCL and flock() keep others out instead.
#pragma once

#include <string_view>

// True when lockDirectory holds a lock for the device of that base name (ttyUSB0) that may
// be in force: it names a live process, or no pid can be read from it (it may be being
// written). A lock whose process is gone is stale and holds nothing.
bool DeviceIsLocked(std::string_view lockDirectory, std::string_view deviceBaseName);
