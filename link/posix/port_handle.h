// The OS handle of an open port and of the line's interrupt on POSIX systems: a file
// descriptor, -1 when there is none.
#pragma once

using PortHandle = int;
