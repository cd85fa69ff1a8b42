/*
 * Takes one report list through its life: created with its colour and styles, its header
 * subclassed once with a value, a column added, then destroyed.
 */
#include "controls/HeaderImageListCtrl.h"

#include <gtest/gtest.h>

#include "platform/ui/WinApp.h"

TEST(HeaderImageListCtrl, SubclassesItsHeaderWithAValueAndGivesItBack) {
    ASSERT_TRUE(AfxEnsureUiRuntime());
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    // Set before Create, because the new list takes its background from this static.
    CHeaderImageListCtrl::s_listBackColor = RGB(20, 30, 40);
    {
        CHeaderImageListCtrl list;
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{0, 0, 200, 150}, &host, 3));
        EXPECT_EQ(list.GetExtendedStyle(), static_cast<DWORD>(LVS_EX_HEADERDRAGDROP | LVS_EX_FULLROWSELECT));
        EXPECT_EQ(list.GetBkColor(), RGB(20, 30, 40));
        ASSERT_TRUE(list.SubclassHeader(7));
        EXPECT_FALSE(list.SubclassHeader(8)) << "once";
        // The list's ordinary header and the subclassed one must be the same object.
        EXPECT_EQ(list.GetHeaderCtrl(), list.Header());
        EXPECT_EQ(list.Header()->GetValue(), 7);
        list.InsertColumn(0, "代码", LVCFMT_LEFT, 80);
        EXPECT_EQ(list.Header()->GetItemCount(), 1);
        list.DestroyWindow();
        // Header() must not hand out a pointer once the window is gone.
        EXPECT_EQ(list.Header(), nullptr);
    }
    host.DestroyWindow();
}
