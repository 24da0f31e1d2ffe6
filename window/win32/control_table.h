// The controls of a layout table on Windows, for the main window and both dialogs alike: the
// class and style of each kind, the children made and found by their row's id, a WM_COMMAND's
// control id turned back into that id, and a control placed at a DPI by the table's rules.
#pragma once

#include "dialog_frame.h"
#include "layout_table.h"

#include <windows.h>

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

// The class, style and extended style of a kind of control, the keyboard's stop included.
ControlClass ClassOf(ControlKind kind);

// Places control at at96 (the window's own 96 dpi place, group offsets added) for dpi, in
// font: a label widened to its text (the table's sizes are Tahoma's; a wider message font
// widens it instead of cutting the text, and the layout leaves room to its right), a drop-
// down list as tall as its open list. The measurement and diagnosis keep fonts of their own.
void PlaceControl(HWND control, ControlKind kind, const LayoutRect& at96, UINT dpi, HFONT font);

template <class Id>
class ControlTable {
public:
    // Every row's control as a child of parent, made in order (the z-order Tab follows); each
    // takes FirstId plus its row's id as its control id. A row out of the tab order takes no
    // stop, and defaultButton is the one Enter presses.
    void Create(HWND parent, std::span<const LayoutRow<Id>> rows,
                const std::vector<const LayoutRow<Id>*>& order,
                std::optional<Id> defaultButton = std::nullopt)
    {
        handles.assign(rows.size(), nullptr);
        for (const LayoutRow<Id>* row : order) {
            ControlClass c = ClassOf(row->kind);
            if (row->tabPosition < 0)
                c.style &= ~static_cast<DWORD>(WS_TABSTOP);
            if (row->id == defaultButton)
                c.style |= BS_DEFPUSHBUTTON;
            handles[Index(row->id)] =
                CreateChild(parent, c, row->text, FirstId + static_cast<INT_PTR>(row->id));
        }
    }

    HWND operator[](Id id) const { return handles[Index(id)]; }

    // The row whose control sent a WM_COMMAND; none for the dialog keys' IDOK and IDCANCEL
    // and any other id.
    std::optional<Id> IdOf(int controlId) const
    {
        const int index = controlId - FirstId;
        if (index < 0 || index >= static_cast<int>(handles.size()))
            return std::nullopt;
        return static_cast<Id>(index);
    }

private:
    static constexpr int FirstId = 100;
    static std::size_t Index(Id id) { return static_cast<std::size_t>(id); }

    std::vector<HWND> handles;  // by id
};

// The rows in the order a dialog makes them: the keyboard's stops first, in their order, so
// the z-order Tab follows is the table's, then the rest.
template <class Id>
std::vector<const LayoutRow<Id>*> CreationOrder(std::span<const LayoutRow<Id>> rows,
                                                std::vector<const LayoutRow<Id>*> chain)
{
    for (const LayoutRow<Id>& row : rows)
        if (row.tabPosition < 0)
            chain.push_back(&row);
    return chain;
}

// The rows in the table's order.
template <class Id>
std::vector<const LayoutRow<Id>*> TableOrder(std::span<const LayoutRow<Id>> rows)
{
    std::vector<const LayoutRow<Id>*> order;
    for (const LayoutRow<Id>& row : rows)
        order.push_back(&row);
    return order;
}
