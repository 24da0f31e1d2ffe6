// The socket calls' declarations on POSIX systems, for the code both systems share.
#pragma once

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
