// The table itself: the answer time and "Keep searching" on top, the progress and what is
// tried beneath, the devices found, and the three buttons along the bottom.
#include "find_dialog_layout.h"

#include <array>

namespace {

using K = ControlKind;
using Row = LayoutRow<FindId>;

constexpr std::array Controls{
    Row{FindId::AnswerTimeLabel, "findAnswerTimeLabel", K::Label, 8, 12, 68, 13, "Answer within", -1},
    Row{FindId::AnswerTimeField, "findAnswerTimeField", K::AnswerTime, 96, 8, 72, 21, "", 0},
    Row{FindId::KeepSearchingBox, "findKeepSearchingBox", K::CheckBox, 184, 10, 208, 17, "Keep searching after the first", 1},
    Row{FindId::Progress, "findProgress", K::ProgressBar, 8, 40, 384, 17, "", -1},
    // Tall enough for the longest text, the one that says what was tried when nothing
    // answered and what to check.
    Row{FindId::StatusText, "findStatusText", K::StatusText, 8, 64, 384, 80, "", -1},
    Row{FindId::FoundList, "findFoundList", K::FoundList, 8, 150, 384, 75, "", 2},
    Row{FindId::StopButton, "findStopButton", K::Button, 8, 233, 89, 25, "Stop", 3},
    Row{FindId::UseButton, "findUseButton", K::Button, 206, 233, 89, 25, "Use", 4},
    Row{FindId::CloseButton, "findCloseButton", K::Button, 303, 233, 89, 25, "Close", 5},
};
static_assert(InIdOrder(Controls));

}  // namespace

std::span<const LayoutRow<FindId>> FindLayout()
{
    return Controls;
}

const LayoutRow<FindId>& FindDialogControl(FindId id)
{
    return Controls[static_cast<std::size_t>(id)];
}

std::vector<const LayoutRow<FindId>*> FindTabChain()
{
    return TabChainOf(FindLayout());
}
