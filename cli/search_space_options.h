// find's --baud, --parity and --address: each a comma-separated list of values or ranges
// ("1-20,30", "1200-9600"), checked as they are parsed so that a mistake is a usage error
// before the port is opened, and then turned into the part of the space the search covers.
#pragma once

#include "search_order.h"

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

// One item: an address or a range of them, 1 to 247, in decimal.
CLI::Validator AddressItem();
// One item: a baud rate of the list or a range between two of them.
CLI::Validator BaudItem();

// The space named by the items of each option; an option not given stays whole.
SearchSpace SpaceOf(const std::vector<std::string>& bauds, const std::vector<std::string>& parities,
                    const std::vector<std::string>& addresses);
