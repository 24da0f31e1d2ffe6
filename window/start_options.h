// The window's start-up settings from its command line, so a script or a shortcut opens it
// on the right port and sensor (tarnwell --port /dev/ttyUSB0 --address 5). Both windows
// read their arguments here; nothing is stored, and what is not given keeps the layout's.
#pragma once

#include "main_window_model.h"

#include <optional>
#include <span>
#include <string>

struct StartOptions {
    std::optional<std::string> port;
    std::optional<int> address;
    std::optional<int> baudIndex;    // of BaudRates
    std::optional<int> parityIndex;  // of ParityNames
    bool operator==(const StartOptions&) const = default;
};

// The options as --port NAME, --address 1-247, --baud RATE, --parity none|even|odd (or
// N, E, O), each also as --name=value; arguments without the program's name. problem is
// empty when all were read; otherwise it names the first one that was not, and the others
// are kept.
StartOptions ReadStartOptions(std::span<const std::string> arguments, std::string& problem);

// The window's address and lists as the options give them; the port's text is the shell's,
// as the view has no setter for it.
void ShowStartOptions(const StartOptions& options, MainWindowView& view);

// What the box about a refused option is called.
inline constexpr const char* StartProblemCaption = "Command line";
