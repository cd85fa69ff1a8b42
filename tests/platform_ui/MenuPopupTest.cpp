#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/ui/Dc.h"
#include "platform/ui/Menu.h"
#include "platform/ui/TestInput.h"

namespace {

// An owner that records WM_INITMENUPOPUP and adds an item to a sub-menu
// the moment it opens.
class MenuOwner : public CWnd {
    DECLARE_MESSAGE_MAP()
public:
    std::vector<std::pair<HMENU, UINT>> inits;  // popup, position
    HMENU addTo = nullptr;
    // Destroyed when the popup opens (as the main menu is loaded again
    // while one of its pop-ups shows).
    HMENU destroyOn = nullptr;
    CMenu* destroy = nullptr;

protected:
    LRESULT OnInitMenuPopup(WPARAM wParam, LPARAM lParam) {
        HMENU popup = reinterpret_cast<HMENU>(wParam);
        inits.emplace_back(popup, LOWORD(lParam));
        if (popup == addTo) CMenu::FromHandle(popup)->InsertMenu(0, MF_BYPOSITION | MF_STRING, 300, "Added");
        if (popup == destroyOn && destroy) destroy->DestroyMenu();
        return 0;
    }
};
BEGIN_MESSAGE_MAP(MenuOwner, CWnd)
    ON_MESSAGE(WM_INITMENUPOPUP, OnInitMenuPopup)
END_MESSAGE_MAP()

// "A" (100) and the popup "Sub" with "B" (200).
HMENU BuildMenu(CMenu& menu) {
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 100, "A");
    CMenu sub;
    sub.CreatePopupMenu();
    sub.AppendMenu(MF_STRING, 200, "B");
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.GetSafeHmenu()), "Sub");
    return sub.Detach();
}

}  // namespace

TEST(MenuPopup, SubMenusAreAnnouncedToTheOwnerWhenTheyOpen) {
    MenuOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "o", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr));
    {
        CMenu menu;
        HMENU sub = BuildMenu(menu);
        owner.addTo = sub;
        ScheduleMenuKeys({VK_DOWN, VK_DOWN, VK_RIGHT, VK_RETURN});
        EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner), 300);  // the item added on opening
        const std::vector<std::pair<HMENU, UINT>> expected = {{menu.GetSafeHmenu(), 0u}, {sub, 1u}};
        EXPECT_EQ(owner.inits, expected);
        menu.DestroyMenu();
    }
    {
        // TPM_NONOTIFY: nobody is told, the sub-menu opens as it stands.
        owner.inits.clear();
        CMenu menu;
        owner.addTo = BuildMenu(menu);
        ScheduleMenuKeys({VK_DOWN, VK_DOWN, VK_RIGHT, VK_RETURN});
        EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, 10, 10, &owner), 200);
        EXPECT_TRUE(owner.inits.empty());
        menu.DestroyMenu();
    }
    owner.DestroyWindow();
}

TEST(MenuPopup, AMenuDestroyedWhileItsPopupShowsStillOpensAndChoosesUntilItCloses) {
    MenuOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "o", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr));
    for (const bool asSubMenuOpens : {false, true}) {
        // A menu bar's menu whose pop-up shows; the owner destroys the whole
        // bar menu as the pop-up opens, or as the pop-up's sub-menu opens:
        // the sub-menu still shows "B" and chooses it.
        CMenu bar, menu;
        bar.CreateMenu();
        const HMENU sub = BuildMenu(menu);
        const HMENU popup = menu.Detach();
        bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup), "Bar");
        owner.destroyOn = asSubMenuOpens ? sub : popup;
        owner.destroy = &bar;
        // The Escapes end a popup that shows nothing to choose.
        ScheduleMenuKeys({VK_DOWN, VK_DOWN, VK_RIGHT, VK_RETURN, VK_ESCAPE, VK_ESCAPE});
        EXPECT_EQ(bar.GetSubMenu(0)->TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner), 200) << asSubMenuOpens;
        while (MenuKeysScheduled()) ProcessPendingEvents(10);
        EXPECT_EQ(bar.GetSafeHmenu(), nullptr);
        // Freed once the pop-up closed.
        EXPECT_EQ(CMenu::FromHandle(popup), nullptr) << asSubMenuOpens;
        EXPECT_EQ(CMenu::FromHandle(sub), nullptr) << asSubMenuOpens;
    }
    owner.destroy = nullptr;
    owner.DestroyWindow();
}

TEST(MenuPopup, AMenuOpenedFromTheKeyboardChoosesItsFirstItemWithReturn) {
    MenuOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "o", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr));
    CMenu menu;
    BuildMenu(menu);
    SelectFirstItemOfNextPopup();
    ScheduleMenuKeys({VK_RETURN});
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner), 100);
    // Only the next popup: the one after it has no current item again, so
    // Down makes "A" current (the Escapes end a wrong "Sub" instead of
    // leaving it open).
    ScheduleMenuKeys({VK_DOWN, VK_RETURN, VK_ESCAPE, VK_ESCAPE});
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, 10, 10, &owner), 100);
    while (MenuKeysScheduled()) ProcessPendingEvents(10);
    menu.DestroyMenu();
    owner.DestroyWindow();
}

// Alt of Alt+F goes up while the popup has the keyboard: afterwards the
// program must not think it still held (every later Ctrl+key would read as
// Ctrl+Alt+key).
TEST(MenuPopup, AModifierReleasedWhileThePopupIsOpenIsUpAfterwards) {
    MenuOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "o", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr));
    CMenu menu;
    BuildMenu(menu);
    SimulateKeyDown(&owner, VK_MENU);
    ASSERT_LT(GetKeyState(VK_MENU), 0);
    ScheduleMenuKeys({VK_ESCAPE});  // a key without Alt: the keyboard has it up
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, 10, 10, &owner), 0);
    EXPECT_GE(GetKeyState(VK_MENU), 0);
    ReleaseSimulatedKeys();
    menu.DestroyMenu();
    owner.DestroyWindow();
}

TEST(MenuPopup, AnUnreachableOffScreenPopupIsDismissedAtOnce) {
    MenuOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "o", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr));
    CMenu menu;
    BuildMenu(menu);
    // No keys wait for it: nothing is chosen, no command is sent, and the
    // call comes back instead of waiting for a click nobody can give.
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner), 0);
    EXPECT_FALSE(menu.TrackPopupMenu(0, 10, 10, &owner));
    EXPECT_EQ(owner.inits.size(), 2u) << "the owner still prepares the popup";
    menu.DestroyMenu();
    owner.DestroyWindow();
}

namespace {

// An owner that answers WM_MENUCHAR with a fixed answer and keeps what it
// was asked.
class MenuCharOwner : public CWnd {
    DECLARE_MESSAGE_MAP()
public:
    LRESULT answer = 0;
    std::vector<std::pair<WPARAM, HMENU>> asked;

protected:
    LRESULT OnMenuChar(WPARAM wParam, LPARAM lParam) {
        asked.emplace_back(wParam, reinterpret_cast<HMENU>(lParam));
        return answer;
    }
};
BEGIN_MESSAGE_MAP(MenuCharOwner, CWnd)
    ON_MESSAGE(WM_MENUCHAR, OnMenuChar)
END_MESSAGE_MAP()

}  // namespace

TEST(MenuPopup, CharactersNoMnemonicTakesAreAskedOfTheOwner) {
    MenuCharOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "o", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr));
    // Owner-drawn items, as the program's drawn menus have: no text of their
    // own, so only the owner can match a typed character.
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_OWNERDRAW, 100);
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_OWNERDRAW, 101);
    menu.AppendMenu(MF_STRING, 102, "&Zoom");
    struct Case {
        LRESULT answer;
        std::vector<int> keys;
        int chosen;
    };
    const Case cases[] = {
        {0x20000 | 2, {'B'}, 101},                // choose the item at position 2 at once
        {0x10000, {'B', VK_DOWN, VK_RETURN}, 0},  // close: the keys after it reach nothing
        {0x20000 | 1, {'B', VK_ESCAPE}, 0},       // a separator cannot be chosen
    };
    for (const Case& c : cases) {
        owner.answer = c.answer;
        owner.asked.clear();
        ScheduleMenuKeys(c.keys);
        EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner), c.chosen) << std::hex << c.answer;
        ASSERT_EQ(owner.asked.size(), 1u);
        EXPECT_EQ(owner.asked[0].first, MAKEWPARAM('b', MF_POPUP));
        EXPECT_EQ(owner.asked[0].second, menu.GetSafeHmenu());
        while (MenuKeysScheduled()) ProcessPendingEvents(10);
    }
    // "&Zoom" takes 'z' itself: the owner is not asked.
    owner.answer = 0x20000;
    owner.asked.clear();
    ScheduleMenuKeys({'Z'});
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner), 102);
    EXPECT_TRUE(owner.asked.empty());
    menu.DestroyMenu();
    owner.DestroyWindow();
}

namespace {

// An owner that measures every owner-drawn item at a fixed size and draws
// it in one colour; a menu class that measures its own items smaller.
class MeasuringOwner : public CWnd {
    DECLARE_MESSAGE_MAP()
public:
    int measured = 0;

protected:
    LRESULT OnMeasureItem(WPARAM, LPARAM lParam) {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        mis->itemWidth = 120;
        mis->itemHeight = 20;
        ++measured;
        return TRUE;
    }
};
BEGIN_MESSAGE_MAP(MeasuringOwner, CWnd)
    ON_MESSAGE(WM_MEASUREITEM, OnMeasureItem)
END_MESSAGE_MAP()

// A menu class of its own that leaves its items to the owner.
class NonDrawingMenu : public CMenu {};

class SelfMeasuringMenu : public CMenu {
public:
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override {
        mis->itemWidth = 60;
        mis->itemHeight = 10;
    }
};

}  // namespace

// A menu loaded into a plain CMenu on the stack is permanent but draws
// nothing itself: its owner-drawn items are the owner's to measure (they
// were measured 1 x 1, and the menu showed as an empty sliver).
TEST(MenuPopup, OwnerDrawnItemsOfAPlainMenuAreMeasuredByTheOwner) {
    MeasuringOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "o", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr));
    CMenu plain;
    ASSERT_TRUE(plain.CreatePopupMenu());
    plain.AppendMenu(MF_OWNERDRAW, 100);
    plain.AppendMenu(MF_OWNERDRAW, 101);
    const ImageData shown = RenderPopupMenuToImage(&plain, &owner);
    EXPECT_EQ(owner.measured, 2);
    EXPECT_GE(shown.width, 120);
    EXPECT_GE(shown.height, 40);

    NonDrawingMenu subclassed;
    ASSERT_TRUE(subclassed.CreatePopupMenu());
    subclassed.AppendMenu(MF_OWNERDRAW, 100);
    owner.measured = 0;
    EXPECT_GE(RenderPopupMenuToImage(&subclassed, &owner).width, 120);
    EXPECT_EQ(owner.measured, 1);

    SelfMeasuringMenu own;
    ASSERT_TRUE(own.CreatePopupMenu());
    own.AppendMenu(MF_OWNERDRAW, 100);
    owner.measured = 0;
    const ImageData ownShown = RenderPopupMenuToImage(&own, &owner);
    EXPECT_EQ(owner.measured, 0);
    EXPECT_GE(ownShown.width, 60);
    EXPECT_LT(ownShown.width, 120);
    owner.DestroyWindow();
}

namespace {

// Items 101 to 115, then 116 starting a column (with the given break), 117
// below it and the popup "Sub" with "B" (200).
void BuildColumns(CMenu& menu, UINT breakFlag) {
    menu.CreatePopupMenu();
    for (UINT id = 101; id <= 115; ++id) menu.AppendMenu(MF_STRING, id, CString::Formatted("Item %u", id).GetString());
    if (!breakFlag) return;
    menu.AppendMenu(MF_STRING | breakFlag, 116, "Second");
    menu.AppendMenu(MF_STRING, 117, "Third");
    CMenu sub;
    sub.CreatePopupMenu();
    sub.AppendMenu(MF_STRING, 200, "B");
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), "Sub");
}

}  // namespace

// An item with a break starts a second column at the top: the popup grows
// wider, not taller; Left and Right move between the columns, Up and Down
// within one, and an item of the second column opens its sub-menu.
TEST(MenuPopup, ABreakStartsAColumnReachedWithLeftAndRight) {
    MenuOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "o", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr));
    CMenu plain;
    BuildColumns(plain, 0);
    const ImageData one = RenderPopupMenuToImage(&plain, &owner, -1);
    for (UINT breakFlag : {static_cast<UINT>(MF_MENUBREAK), static_cast<UINT>(MF_MENUBARBREAK)}) {
        CMenu menu;
        BuildColumns(menu, breakFlag);
        const ImageData two = RenderPopupMenuToImage(&menu, &owner, -1);
        EXPECT_EQ(two.height, one.height) << breakFlag << ": fifteen rows either way";
        EXPECT_GT(two.width, one.width + 30) << breakFlag;
        struct Case {
            std::vector<int> keys;
            int chosen;
        } cases[] = {
            {{VK_DOWN, VK_RETURN}, 101},
            {{VK_DOWN, VK_RIGHT, VK_RETURN}, 116},
            {{VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}, 117},
            {{VK_DOWN, VK_UP, VK_RETURN}, 115},                  // Up from the top wraps in the column
            {{VK_DOWN, VK_LEFT, VK_UP, VK_UP, VK_RETURN}, 117},  // Left from the first column wraps
            {{VK_DOWN, VK_RIGHT, VK_DOWN, VK_DOWN, VK_RIGHT, VK_RETURN}, 200},
            // From row 4 to the shorter column's last item, whose sub-menu
            // Return opens.
            {{VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_RETURN, VK_RETURN}, 200},
        };
        for (const Case& c : cases) {
            ScheduleMenuKeys(c.keys);
            EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner), c.chosen) << breakFlag << " " << c.chosen;
        }
        menu.DestroyMenu();
    }
    plain.DestroyMenu();
    owner.DestroyWindow();
}
