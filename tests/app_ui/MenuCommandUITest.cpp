/*
 * Runs the menu update over a real menu tree and checks which items end up grey, enabled or
 * checked. The message map of Target decides the outcome for each command id, and MenuTree starts
 * its command items in the state the update has to change, so an item that was skipped shows. The
 * last test drives a MenuCmdUI by hand to pin down when Enable refuses to act.
 */
#include "app/ui/MenuCommandUI.h"

#include <gtest/gtest.h>

#include "platform/ui/Menu.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr UINT ID_HANDLED = 32101, ID_UNHANDLED = 32102, ID_DISABLED_BY_UPDATE = 32103, ID_DEEP = 32104,
               ID_CHECKED = 32105;

// The message map covers the combinations the tests tell apart: a command handler alone, both
// kinds of handler, and an update handler alone. ID_UNHANDLED is left out of the map on purpose;
// adding it there would break the expectations for unhandled items.
class Target : public CWnd {
    DECLARE_MESSAGE_MAP()
public:
    void OnCommand() {}
    void OnUpdateDisabled(CCmdUI* ui) { ui->Enable(FALSE); }
    void OnUpdateChecked(CCmdUI* ui) { ui->SetCheck(1); }
};
BEGIN_MESSAGE_MAP(Target, CWnd)
    ON_COMMAND(ID_HANDLED, OnCommand)
    ON_COMMAND(ID_DISABLED_BY_UPDATE, OnCommand)
    ON_UPDATE_COMMAND_UI(ID_DISABLED_BY_UPDATE, OnUpdateDisabled)
    ON_COMMAND(ID_DEEP, OnCommand)
    ON_UPDATE_COMMAND_UI(ID_CHECKED, OnUpdateChecked)
END_MESSAGE_MAP()

bool IsGrey(const CMenu& menu, int position) {
    return (menu.GetMenuState(static_cast<UINT>(position), MF_BYPOSITION) & MF_GRAYED) != 0;
}

// Every item starts in the opposite state of what the update gives it.
// Top: handled (grey), separator, unhandled (enabled), disabled-by-update
// (enabled), checked (enabled, no command handler), pop-up 1 > pop-up 2 >
// pop-up 3 > deep (grey), unhandled (enabled).
struct MenuTree {
    CMenu top, level1, level2, level3;
    MenuTree() {
        // The four menus need handles before the pop-ups are linked, since MF_POPUP items carry
        // the submenu's handle as their id.
        top.CreatePopupMenu();
        level1.CreatePopupMenu();
        level2.CreatePopupMenu();
        level3.CreatePopupMenu();
        level3.AppendMenu(MF_STRING | MF_GRAYED, ID_DEEP, "deep");
        level3.AppendMenu(MF_STRING, ID_UNHANDLED, "deep unhandled");
        level2.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(level3.GetSafeHmenu()), "3");
        level1.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(level2.GetSafeHmenu()), "2");
        top.AppendMenu(MF_STRING | MF_GRAYED, ID_HANDLED, "handled");
        top.AppendMenu(MF_SEPARATOR);
        top.AppendMenu(MF_STRING, ID_UNHANDLED, "unhandled");
        top.AppendMenu(MF_STRING, ID_DISABLED_BY_UPDATE, "disabled");
        top.AppendMenu(MF_STRING, ID_CHECKED, "checked");
        top.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(level1.GetSafeHmenu()), "1");
    }
    // Destroying a menu also destroys the pop-ups attached to it, so the top one is enough.
    ~MenuTree() { top.DestroyMenu(); }
};

class MenuCommandUITest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(AfxEnsureUiRuntime()); }
    Target target;
};

}  // namespace

TEST_F(MenuCommandUITest, AllItemsFollowTheirHandlersAtEveryDepth) {
    MenuTree menus;
    UpdateMenuCommandUI(&menus.top, &target, TRUE);
    EXPECT_FALSE(IsGrey(menus.top, 0));  // a command handler enables
    EXPECT_EQ(menus.top.GetMenuState(1, MF_BYPOSITION) & MF_GRAYED, 0u);  // the separator is left alone
    EXPECT_TRUE(IsGrey(menus.top, 2));   // no handler at all
    EXPECT_TRUE(IsGrey(menus.top, 3));   // the update handler wins over the command handler
    EXPECT_TRUE(menus.top.GetMenuState(4, MF_BYPOSITION) & MF_CHECKED);
    EXPECT_TRUE(IsGrey(menus.top, 4));   // an update handler that leaves the state: no command handler
    EXPECT_FALSE(IsGrey(menus.level3, 0));
    EXPECT_TRUE(IsGrey(menus.level3, 1));
}

TEST_F(MenuCommandUITest, WithTheFlagClearOnlyTheLastItemIsUpdated) {
    MenuTree menus;
    // MenuTree fills positions 0 to 5, so this item is the last one at position 6. It starts grey,
    // which makes the update visible.
    menus.top.AppendMenu(MF_STRING | MF_GRAYED, ID_HANDLED, "last");
    UpdateMenuCommandUI(&menus.top, &target, FALSE);
    EXPECT_FALSE(IsGrey(menus.top, 6));
    EXPECT_TRUE(IsGrey(menus.top, 0));   // untouched
    EXPECT_TRUE(IsGrey(menus.level3, 0));  // pop-ups not visited
}

TEST_F(MenuCommandUITest, NothingToUpdateChangesNothing) {
    CMenu empty;
    empty.CreatePopupMenu();
    UpdateMenuCommandUI(&empty, &target, FALSE);  // asks for position -1: no item
    UpdateMenuCommandUI(&empty, &target, TRUE);
    EXPECT_EQ(empty.GetMenuItemCount(), 0);

    MenuTree menus;
    UpdateMenuCommandUI(&menus.top, nullptr, TRUE);
    EXPECT_TRUE(IsGrey(menus.top, 0));
    CMenu noHandle;
    UpdateMenuCommandUI(&noHandle, &target, TRUE);
    UpdateMenuCommandUI(nullptr, &target, TRUE);
}

TEST_F(MenuCommandUITest, PositionsPastTheEndAndSubMenusAreNotEnabled) {
    MenuTree menus;
    MenuCmdUI state;
    state.m_pMenu = &menus.top;
    state.m_nIndexMax = 3;
    // An index equal to m_nIndexMax is already past the end: with 3 the valid ones are 0 to 2,
    // although the menu itself has six items.
    state.m_nIndex = 3;
    state.Enable(TRUE);
    EXPECT_FALSE(state.m_bEnableChanged);
    state.m_nIndex = 0;
    // Index 0 is valid now, so the submenu pointer alone is what makes Enable do nothing.
    state.m_pSubMenu = &menus.level1;
    state.Enable(TRUE);
    EXPECT_FALSE(state.m_bEnableChanged);
    EXPECT_TRUE(IsGrey(menus.top, 0));
    state.m_pSubMenu = nullptr;
    // This call has to come last: it sets m_bEnableChanged, which the two refused calls above must
    // find still clear.
    state.Enable(TRUE);
    EXPECT_TRUE(state.m_bEnableChanged);
    EXPECT_FALSE(IsGrey(menus.top, 0));
}
