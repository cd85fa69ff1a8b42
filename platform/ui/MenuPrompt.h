// The status-bar prompt of menus and tool bars. While a menu is open its
// owner hears WM_MENUSELECT whenever the current item changes, greyed items
// included, whose prompt says why they are greyed. wParam: the item's
// command id (its position for an item that opens a sub-menu) with the
// item's MF_ flags and MF_HILITE in the high word; lParam: the menu. Once
// more when the menu closes: high word 0xFFFF, lParam 0. A frame turns these
// into WM_SETMESSAGESTRING (wParam 0 with the text in lParam, or
// AFX_IDS_IDLEMESSAGE for the idle text) for its status bar. A tool bar with
// CBRS_FLYBY sends the main window the hovered button's prompt the same
// way, and the idle text when the mouse leaves.
#pragma once

#include <vector>

#include "platform/CString.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#ifndef AFX_IDS_IDLEMESSAGE
#define AFX_IDS_IDLEMESSAGE 0xE001
#endif

// The text WM_SETMESSAGESTRING's arguments stand for (empty for an id
// without a string resource, and for the idle text unless one is registered).
CString MessageStringText(WPARAM id, LPARAM text);

// A command's prompt from its string resource, "prompt\ntip\nreason": the
// reason (third field) while the command is greyed and has one, else the
// prompt (first field); empty without a resource.
CString CommandPrompt(UINT id, bool greyed);

// The items of the pop-up menu shown now (the innermost open one), for the
// state probe: command id (position for an item that opens a sub-menu),
// MF_ flags, text as the menu holds it (empty for owner-drawn items) and
// the centre of the item on the screen. Empty while no menu shows.
struct ShownMenuItem {
    UINT id = 0;
    UINT flags = 0;
    CString text;
    POINT center{0, 0};
};
std::vector<ShownMenuItem> ShownMenuItems();
