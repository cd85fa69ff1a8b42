// The keyboard's modifiers as GetKeyState reports them: a modifier released
// while none of the program's windows had the keyboard (a dialog opened by
// Ctrl+F before it takes the focus) must not stay down, or the next plain
// click in a list acts as Ctrl+click and adds to the selection.
#include <gtest/gtest.h>

#include "platform/ui/ListCtrl.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/Wnd.h"

namespace {

TEST(ModifierState, AModifierReleasedUnseenIsUpAtTheNextClick) {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, RECT{0, 0, 280, 180}, &parent, 7));
    list.InsertColumn(0, "名称", LVCFMT_LEFT, 150);
    for (int i = 0; i < 3; ++i) list.InsertItem(i, i == 0 ? "MA" : i == 1 ? "VOL" : "MACD");
    list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);

    const auto rowPoint = [&](int row) {
        CRect r;
        list.GetItemRect(row, &r, LVIR_BOUNDS);
        return POINT{r.left + 10, r.CenterPoint().y};
    };
    // Held Ctrl adds to the selection ...
    SimulateKeyDown(&list, VK_CONTROL);
    EXPECT_LT(GetKeyState(VK_CONTROL), 0);
    SimulateClick(&list, rowPoint(1));
    EXPECT_EQ(2u, list.GetSelectedCount());
    // ... but once released where the list did not hear it, a click selects
    // only its row.
    SimulateKeyUpElsewhere(VK_CONTROL);
    SimulateClick(&list, rowPoint(2));
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
    EXPECT_EQ(1u, list.GetSelectedCount());
    EXPECT_EQ(LVIS_SELECTED, list.GetItemState(2, LVIS_SELECTED));
    ReleaseSimulatedKeys();
    ParkSimulatedMouse();
    parent.DestroyWindow();
}

}  // namespace
