// stdio rather than iostreams: one fwrite per line keeps lines whole when standard output
// and standard error go to the same pipe.
#include "output_lines.h"

#include "terminal_output.h"

#include <cstdio>

namespace {

void WriteLine(std::FILE* stream, std::string line)
{
    line += '\n';
    WriteText(stream, line);
}

}  // namespace

void PrintLine(const std::string& line)
{
    WriteLine(stdout, line);
}

void PrintJsonLine(const nlohmann::ordered_json& object)
{
    // Invalid UTF-8 in a port name must not end the program with an exception.
    WriteLine(stdout,
              object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

void PrintErrorLine(const std::string& line)
{
    WriteLine(stderr, line);
}

std::string MessageLine(const std::string& text, const std::string& details)
{
    return details.empty() ? text : text + ": " + details;
}
