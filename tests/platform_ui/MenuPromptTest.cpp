// The status-bar prompt of menus: the owner hears WM_MENUSELECT as the
// current item changes and when the menu closes; a frame shows the item's
// prompt, or a greyed item's reason, in its status bar.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/ui/Frame.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MenuPrompt.h"
#include "platform/ui/Resources.h"
#include "platform/ui/TestInput.h"

namespace {

// Keeps the WM_MENUSELECT messages it is sent, in order, so a test can compare the whole sequence.
class SelectOwner : public CWnd {
    DECLARE_MESSAGE_MAP()
public:
    std::vector<std::pair<UINT, UINT>> selected;  // item, flags

protected:
    LRESULT OnMenuSelect(WPARAM wParam, LPARAM lParam) {
        // A null menu handle comes with the closing message, whose flags 0xFFFF are kept whole.
        // With a menu, only the greyed and highlighted bits stay, so other state bits cannot upset
        // the comparison.
        selected.emplace_back(LOWORD(wParam), lParam ? (HIWORD(wParam) & (MF_GRAYED | MF_HILITE)) : HIWORD(wParam));
        return 0;
    }
};
BEGIN_MESSAGE_MAP(SelectOwner, CWnd)
    ON_MESSAGE(WM_MENUSELECT, OnMenuSelect)
END_MESSAGE_MAP()

}  // namespace

TEST(MenuPrompt, TheOwnerHearsEachCurrentItemAndTheClose) {
    SelectOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "o", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr));
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 100, "A");
    menu.AppendMenu(MF_STRING | MF_GRAYED, 101, "Grey");
    menu.AppendMenu(MF_STRING, 102, "C");
    // Down skips the greyed item, as the keyboard does.
    ScheduleMenuKeys({VK_DOWN, VK_DOWN, VK_ESCAPE});
    // The call returns only once the popup closes, so the keys have to be scheduled before it.
    // Escape chooses nothing, hence 0.
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner), 0);
    // The first Down reaches 100, the second passes 101 and reaches 102, and Escape gives the
    // closing pair of item 0 and 0xFFFF.
    const std::vector<std::pair<UINT, UINT>> expected = {{100u, MF_HILITE}, {102u, MF_HILITE}, {0u, 0xFFFFu}};
    EXPECT_EQ(owner.selected, expected);
    menu.DestroyMenu();
    owner.DestroyWindow();
}

TEST(MenuPrompt, AFrameShowsThePromptOrAGreyedItemsReasonInItsStatusBar) {
    // Newlines split the string: the first part is the prompt, the third the reason shown when the
    // item is greyed. Without a third part, a greyed item falls back to the prompt.
    RegisterStringResource(41001, "Opens the thing\nThing\nNothing to open");
    RegisterStringResource(41002, "Prompt only\nTip");
    RegisterStringResource(41003, "Plain prompt");
    const struct {
        UINT id;
        UINT flags;
        const char* shown;
    } cases[] = {
        {41001, MF_HILITE, "Opens the thing"}, {41001, MF_HILITE | MF_GRAYED, "Nothing to open"},
        {41002, MF_HILITE | MF_GRAYED, "Prompt only"}, {41003, MF_HILITE | MF_GRAYED, "Plain prompt"},
        {41004, MF_HILITE, ""},  // no resource
    };
    // As in MFC, a frame frees itself when its window is destroyed, so there is no delete.
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "f", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    CWnd bar;
    // A plain child window with the status bar's id is enough here: the prompt is read back as its
    // window text.
    ASSERT_TRUE(bar.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 180, 300, 200), frame, AFX_IDW_STATUS_BAR));
    CMenu menu;
    menu.CreatePopupMenu();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // No popup opens: the message is sent directly, and the empty menu only supplies a
        // non-null handle.
        frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(static_cast<WORD>(c.id), static_cast<WORD>(c.flags)),
                           reinterpret_cast<LPARAM>(menu.GetSafeHmenu()));
        CString text;
        bar.GetWindowText(text);
        EXPECT_EQ(std::string(text.GetString()), c.shown);
    }
    // An item that opens a sub-menu, and the closed menu: the idle text.
    frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(41001, MF_HILITE), reinterpret_cast<LPARAM>(menu.GetSafeHmenu()));
    frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    CString text;
    bar.GetWindowText(text);
    EXPECT_TRUE(text.IsEmpty()) << text.GetString();
    // Puts a prompt back first, so that the empty text below proves the next message cleared it.
    frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(41001, MF_HILITE), reinterpret_cast<LPARAM>(menu.GetSafeHmenu()));
    // With MF_POPUP the low word is the item's position, not a command id.
    frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(2, MF_HILITE | MF_POPUP), reinterpret_cast<LPARAM>(menu.GetSafeHmenu()));
    bar.GetWindowText(text);
    EXPECT_TRUE(text.IsEmpty()) << text.GetString();
    menu.DestroyMenu();
    frame->DestroyWindow();
}
