// Bringing the items of a pop-up menu that a window builds and tracks
// itself up to date before it is shown: enabled, checked and text state
// come from a command target's update handlers, as the frame does for its
// own menus.
#pragma once

#include "platform/ui/Menu.h"

class CCmdTarget;

// The command-update state of one menu item (or a child window when no menu
// is set). Enable does nothing for a sub-menu or a position past the item
// count; a child window losing its enabled state first passes the focus to
// the next control of its parent.
class MenuCmdUI : public CMenuCmdUI {
public:
    void Enable(BOOL bOn = TRUE) override;
    // Asks the target's update handler; when none changed the enabled state,
    // the item is enabled exactly when the target has a command handler for
    // it. Ids 0 and ids whose low 16 bits are 0xFFFF are left alone.
    void Update(CCmdTarget* target);
};

// With allItems set, updates every command item of the menu and then, at
// every depth, the items of its pop-ups; with it clear, only the last item.
// Nothing happens without a target or a menu handle.
void UpdateMenuCommandUI(CMenu* menu, CCmdTarget* target, BOOL allItems);
