// A box the line asks its caller to show: the parameter change's verdicts and the port's
// "Error", in the words and order the technician reads them.
#pragma once

#include <string>

enum class MessageIcon { Error, Information };

struct TickMessage {
    std::string text;
    std::string caption;
    MessageIcon icon;
    std::string details;  // the operating system's or the line's reason; may be empty
    bool operator==(const TickMessage&) const = default;
};
