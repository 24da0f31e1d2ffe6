// Redrawn only when its text changes: whole percent and whole seconds, so a search of
// thousands of probes writes to the terminal about once a second rather than per probe.
#include "progress_bar.h"

#include "progress_line.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int BarWidth = 20;

// "[#######.............]  35%  1556/4446, 2:05 left"
std::string ProgressText(long done, long planned, double secondsLeft)
{
    const double fraction = planned > 0
        ? std::clamp(static_cast<double>(done) / static_cast<double>(planned), 0.0, 1.0)
        : 1.0;
    const int filled = static_cast<int>(fraction * BarWidth);
    const long seconds = std::lround(std::max(secondsLeft, 0.0));
    char tail[64];
    std::snprintf(tail, sizeof tail, "] %3d%%  %ld/%ld, %ld:%02ld left",
                  static_cast<int>(fraction * 100), done, planned, seconds / 60, seconds % 60);
    return '[' + std::string(filled, '#') + std::string(BarWidth - filled, '.') + tail;
}

}  // namespace

ProgressBar::ProgressBar()
    : terminal(StandardErrorTerminal())
{
}

void ProgressBar::Show(long done, long planned, double secondsLeft)
{
    if (terminal == TerminalKind::None)
        return;
    const std::string text = ProgressText(done, planned, secondsLeft);
    if (text == drawn)
        return;
    // Back to the line's start, the new text, and whatever a longer old text left erased.
    WriteText(stderr, ProgressRedraw(drawn, text, terminal == TerminalKind::Erasing));
    drawn = text;
}

void ProgressBar::Clear()
{
    if (drawn.empty())
        return;
    WriteText(stderr, ProgressErase(drawn, terminal == TerminalKind::Erasing));
    drawn.clear();
}
