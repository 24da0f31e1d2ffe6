// A mistyped subcommand or option named back to the user with the name that was likely
// meant, rather than CLI11's "A subcommand is required" or a list of unexpected arguments.
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

// "Unknown subcommand 'rea'; did you mean 'read'?" when the first word after the program's
// options is no subcommand, "Unknown option '--bau'; did you mean '--baud'?" when an option
// of the command used is unknown; nothing when the failure is of another kind. arguments
// are the program's, without its name.
std::optional<std::string> UnknownNameText(const CLI::App& program,
                                           const std::vector<std::string>& arguments);
