/*
 * Checks three helpers: a show call that skips changes without effect, a test for narrow screens,
 * and the removal of menu items from a position to the end. Each runs over a table of cases. The
 * show steps share one window and build on each other, while each menu case gets a fresh menu.
 */
#include "app/ui/WindowUtils.h"

#include <gtest/gtest.h>

#include "platform/SysColors.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

namespace {

// Counts the show messages before passing them on; a count that stays the same proves that the
// call was skipped.
class ShowCountingWnd : public CWnd {
public:
    int showMessages = 0;
    void OnShowWindow(BOOL bShow, UINT nStatus) override {
        ++showMessages;
        CWnd::OnShowWindow(bShow, nStatus);
    }
};

}  // namespace

TEST(ShowWindowChecked, SkipsNeedlessChangesAndPassesTheRestOn) {
    ASSERT_TRUE(AfxEnsureUiRuntime());
    EXPECT_EQ(ShowWindowChecked(nullptr, SW_SHOW), 0);
    // A CWnd object for which no window was created is treated like a null pointer.
    CWnd never;
    EXPECT_EQ(ShowWindowChecked(&never, SW_SHOW), 0);

    ShowCountingWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "w", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr));
    // The rows depend on their order: each starts from the visibility the last one left, and
    // messagesAfter is a running total. A skipped change returns the command itself; a change
    // passed on returns whether the window was visible before.
    struct Step {
        int command;
        int expected;
        bool visibleAfter;
        int messagesAfter;
    } steps[] = {
        {SW_HIDE, SW_HIDE, false, 0},  // already hidden: nothing happens
        {SW_SHOW, FALSE, true, 1},     // shown: the show call's result (was hidden)
        {SW_SHOW, SW_SHOW, true, 1},   // already visible: the command, no second show
        {SW_SHOWNORMAL, TRUE, true, 1},  // other commands always reach the window
        {SW_HIDE, TRUE, false, 2},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(ShowWindowChecked(&w, s.command), s.expected) << s.command;
        EXPECT_EQ(w.IsWindowVisible() != FALSE, s.visibleAfter) << s.command;
        EXPECT_EQ(w.showMessages, s.messagesAfter) << s.command;
    }
    w.DestroyWindow();
    EXPECT_EQ(ShowWindowChecked(&w, SW_SHOW), 0);
}

TEST(IsSmallScreen, AtMost800PixelsWide) {
    // The metric is shared by the whole process, so the real value is kept and set again at the
    // end.
    const int saved = GetSystemMetrics(SM_CXSCREEN);
    for (auto [width, small] : {std::pair{640, TRUE}, {800, TRUE}, {801, FALSE}, {1920, FALSE}}) {
        SetSystemMetric(SM_CXSCREEN, width);
        EXPECT_EQ(IsSmallScreen(), small) << width;
    }
    SetSystemMetric(SM_CXSCREEN, saved);
}

TEST(DeleteMenuItemsFrom, DeletesFromTheEndDownToThePosition) {
    ASSERT_TRUE(AfxEnsureUiRuntime());
    // Builds five items: 10, 11, a separator, a submenu at index 3, and 12. Detach hands the
    // submenu to the menu, so the local popup object no longer owns it.
    auto build = [](CMenu& menu, CMenu& popup) {
        ASSERT_TRUE(menu.CreatePopupMenu());
        ASSERT_TRUE(popup.CreatePopupMenu());
        popup.AppendMenu(MF_STRING, 90, "子项");
        menu.AppendMenu(MF_STRING, 10, "一");
        menu.AppendMenu(MF_STRING, 11, "二");
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), "更多");
        menu.AppendMenu(MF_STRING, 12, "三");
    };
    struct Case {
        int position;
        int deleted;
        int left;
    } cases[] = {{2, 3, 2}, {4, 1, 4}, {5, 0, 5}, {9, 0, 5}, {0, 5, 0}, {-3, 5, 0}};
    // Position 2 of five removes indices 4, 3 and 2 and leaves two items. A position at or past
    // the end removes nothing, and a negative one counts as 0, so -3 removes all five.
    for (const Case& c : cases) {
        CMenu menu, popup;
        build(menu, popup);
        // Taken before the deletion, since the menu cannot be asked for it afterwards.
        HMENU sub = menu.GetSubMenu(3)->GetSafeHmenu();
        EXPECT_EQ(DeleteMenuItemsFrom(&menu, c.position), c.deleted) << c.position;
        EXPECT_EQ(menu.GetMenuItemCount(), c.left) << c.position;
        // With three items or fewer left, index 3 is gone, and its submenu must have been
        // destroyed with it.
        if (c.left <= 3) {
            EXPECT_EQ(CMenu::FromHandle(sub), nullptr) << "the popup is destroyed too";
        }
        if (c.left >= 2) {
            EXPECT_EQ(menu.GetMenuItemID(1), 11u);
        }
    }
    EXPECT_EQ(DeleteMenuItemsFrom(nullptr, 0), 0);
}
