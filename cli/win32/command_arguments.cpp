// The arguments split from the UTF-16 command line by the rule the C runtime splits argv by.
#include "command_arguments.h"

#include "utf8_text.h"

#include <windows.h>
#include <shellapi.h>

std::vector<std::string> CommandArguments(int argc, char** argv)
{
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr)
        return std::vector<std::string>(argv + 1, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(Utf8FromWide(wide[i]));
    LocalFree(wide);
    return arguments;
}
