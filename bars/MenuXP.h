// Owner-drawn pop-up menus in a flat look: a light icon column, a framed
// tinted highlight, tinted check boxes and a bold default item. A window
// switches the look on (EnableMenuXP), converts each pop-up just before it
// opens (MenuXP_UpdateMenus from its WM_INITMENUPOPUP) and hands
// WM_MEASUREITEM and WM_DRAWITEM to the module; a menu object of class
// CMenuXP draws its own items wherever it is tracked.
//
// An item converted to owner-drawn loses its string: the module keeps the
// texts in program-wide maps, keyed by command id, or by sub-menu handle
// for items that open one (those entries go once the handle is no longer a
// menu). Each item's data packs its height (bits 0-7), the menu's widest
// label (16-31) and widest shortcut (low byte in 8-15, high byte in 32-39);
// a separator's is its height alone.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Menu.h"
#include "platform/ui/OwnerDraw.h"

class CWnd;

void EnableMenuXP(CWnd* window, BOOL enable);
bool IsMenuXPEnabled(CWnd* window);

// What the module knows of an item.
struct MenuXPItemInfo {
    UINT state = 0;
    UINT id = 0;
    HMENU subMenu = nullptr;
    UINT type = 0;
    ULONG_PTR data = 0;
    CString label;     // the text before the first tab
    CString shortcut;  // the text after it
    bool IsSeparator() const { return (type & MF_SEPARATOR) != 0; }
    bool IsChecked() const { return (state & MF_CHECKED) != 0; }
    bool IsRadio() const { return (type & MFT_RADIOCHECK) != 0; }
    bool IsDisabled() const { return (state & 3) == 3; }
    bool IsDefault() const { return (state & MF_DEFAULT) != 0; }
};
// The item of a menu by position (byPosition) or by the id an owner-drawn
// item reports (a sub-menu's handle for items that open one); false when
// there is none.
bool MenuXPItem(HMENU menu, UINT item, bool byPosition, MenuXPItemInfo* info);

// The text a converted command item had (empty when none was kept).
CString MenuXP_CommandText(UINT id);

// Converts the pop-up's items (nothing unless enabled).
void MenuXP_UpdateMenus(CWnd* window, CMenu* popup, bool enabled);
void MenuXP_OnMeasureItem(MEASUREITEMSTRUCT* mis);
// True when it drew the item (a menu item of a live menu).
bool MenuXP_OnDrawItem(DRAWITEMSTRUCT* dis, CWnd* owner);
bool MenuXP_IsOwnerDraw(CMenu* menu);
// WM_MENUCHAR: 0x20000 | position of the first item whose label has "&"
// before the typed character (case-insensitive), 0 for none.
LRESULT MenuXP_OnMenuChar(CMenu* menu, UINT character, UINT menuFlags);

// A window's menu messages as the module handles them, for the window's
// WindowProc: WM_INITMENUPOPUP runs the window's own handling (base) and
// then converts the pop-up when the window has the look; WM_MEASUREITEM of
// a menu item is measured; WM_DRAWITEM is drawn, or left to base when the
// module cannot draw it; WM_MENUCHAR of an owner-drawn menu gets the
// module's mnemonic search, any other menu base's answer. False (result
// untouched) for every other message.
bool MenuXP_WindowMessage(CWnd* window, UINT message, WPARAM wParam, LPARAM lParam,
                          const std::function<LRESULT()>& base, LRESULT* result);

// Copies the items of source into destination, at its end and in order:
// separators, command items with their texts, and for an item that opens a
// sub-menu a new pop-up filled the same way (kept alive in owned) under the
// item's text. Reset -1 empties owned first. 0 when a menu is missing.
int CollectMenuItems(std::vector<std::unique_ptr<CMenu>>& owned, CMenu* destination, CMenu* source, int reset);

// A menu that measures and draws its owner-drawn items in the module's look.
class CMenuXP : public CMenu {
public:
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override { MenuXP_OnMeasureItem(mis); }
    void DrawItem(LPDRAWITEMSTRUCT dis) override { MenuXP_OnDrawItem(dis, nullptr); }
};
