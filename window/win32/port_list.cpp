// Replacing the items clears the edit field, so the text it held is put back.
#include "port_list.h"

#include "serial_ports.h"
#include "system_text.h"

std::vector<PortChoice> FillPortList(HWND list, bool atStart)
{
    const std::vector<PortChoice> choices = PortChoices(ListSerialPorts());
    // The field's text is read before CB_RESETCONTENT clears it; at start it is the first port, or
    // COM1.
    const std::string text = atStart ? FirstPortText(choices, "COM1") : WindowText(list);
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    for (const PortChoice& choice : choices)
        SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(choice.shown).c_str()));
    const std::wstring wide = Wide(text);
    // A start of -1 searches the whole list; no match gives CB_ERR, which clears the selection.
    const LRESULT found =
        SendMessageW(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(wide.c_str()));
    SendMessageW(list, CB_SETCURSEL, found == CB_ERR ? static_cast<WPARAM>(-1) : static_cast<WPARAM>(found), 0);
    // Set after the selection, so a typed name that no item matches survives.
    SetWindowTextW(list, wide.c_str());
    return choices;
}
