// The search's progress on a terminal: one line on standard error, redrawn in place, that
// says how far the search is and how long it may still take. Nothing at all when standard
// error is not a terminal, so scripts and logs get only the results.
#pragma once

#include "terminal_output.h"

#include <string>

class ProgressBar {
public:
    ProgressBar();  // shown only while standard error is a terminal
    ~ProgressBar() { Clear(); }
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void Show(long done, long planned, double secondsLeft);
    // Takes the bar off the line, before other output and at the end.
    void Clear();

private:
    const TerminalKind terminal;
    std::string drawn;  // what the line shows now, empty when nothing
};
