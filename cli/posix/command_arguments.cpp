// POSIX hands the program its arguments' bytes as they were typed.
#include "command_arguments.h"

std::vector<std::string> CommandArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv + 1, argv + argc);
}
