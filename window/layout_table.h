// Look-ups both layout tables need, whatever their rows: a row by its name, and the rows the
// keyboard visits in their tab order.
#pragma once

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

template <class Row>
const Row* RowNamed(std::span<const Row> rows, std::string_view name)
{
    const auto found = std::ranges::find_if(rows, [name](const Row& r) { return name == r.name; });
    return found == rows.end() ? nullptr : &*found;
}

template <class Row>
std::vector<const Row*> TabChainOf(std::span<const Row> rows)
{
    std::vector<const Row*> chain;
    for (const Row& row : rows)
        if (row.tabPosition >= 0)
            chain.push_back(&row);
    std::ranges::sort(chain, {}, &Row::tabPosition);
    return chain;
}
