// The table itself: the answer time and "Keep searching" on top, the progress and what is
// tried beneath, the devices found, and the three buttons along the bottom.
#include "find_dialog_layout.h"

#include "layout_table.h"

#include <array>

namespace {

using K = FindControlKind;

constexpr std::array Controls{
    FindControl{"sLabelFindWait", K::Label, 8, 12, 68, 13, "Answer within", -1},
    FindControl{"sSpinEditFindWait", K::AnswerTime, 96, 8, 72, 21, "", 0},
    FindControl{"sCheckBoxFindAll", K::CheckBox, 184, 10, 208, 17,
                "Keep searching after the first", 1},
    FindControl{"ProgressBarFind", K::ProgressBar, 8, 40, 384, 17, "", -1},
    // Tall enough for the longest text, the one that says what was tried when nothing
    // answered and what to check.
    FindControl{"sLabelFindStatus", K::StatusText, 8, 64, 384, 80, "", -1},
    FindControl{"sListBoxFound", K::FoundList, 8, 150, 384, 75, "", 2},
    FindControl{"sButtonFindStop", K::Button, 8, 233, 89, 25, "Stop", 3},
    FindControl{"sButtonFindUse", K::Button, 206, 233, 89, 25, "Use", 4},
    FindControl{"sButtonFindClose", K::Button, 303, 233, 89, 25, "Close", 5},
};

}  // namespace

std::span<const FindControl> FindLayout()
{
    return Controls;
}

const FindControl* FindDialogControl(std::string_view name)
{
    return RowNamed(FindLayout(), name);
}

std::vector<const FindControl*> FindTabChain()
{
    return TabChainOf(FindLayout());
}

LayoutRect ScaledRect(const FindControl& control, int dpi)
{
    return ScaledRect(LayoutRect{control.left, control.top, control.width, control.height}, dpi);
}
