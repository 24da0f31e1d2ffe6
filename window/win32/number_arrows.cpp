// Arrows that write the number into their buddy field and step with the arrow keys too, as
// Qt's spin field does.
#include "number_arrows.h"

#include <commctrl.h>

HWND CreateNumberArrows(HWND parent, int low, int high)
{
    const HWND arrows = CreateWindowExW(
        0, UPDOWN_CLASSW, nullptr,
        WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_SETBUDDYINT |
            UDS_NOTHOUSANDS,
        0, 0, 0, 0, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(arrows, UDM_SETRANGE32, low, high);
    return arrows;
}
