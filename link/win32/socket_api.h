// The socket calls' declarations on Windows (Winsock 2), for the code both systems share.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>
