/*
 * Creates a tab strip in a host window and pins down its answers. Inserting returns the new tab's
 * index, and a repeated caption makes a second tab. Both lookups answer -1, even for a caption and
 * a data value just inserted.
 */
#include "bars/PageTabStrip.h"

#include <gtest/gtest.h>

#include "platform/ui/Frame.h"
#include "platform/ui/WinApp.h"

TEST(PageTabStrip, InsertsLikeATabControlAndFindsNothing) {
    ASSERT_TRUE(AfxEnsureUiRuntime());
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "strip host", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 100), nullptr, 0));
    CPageTabStrip strip;
    ASSERT_TRUE(strip.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 24), &parent, 100));
    EXPECT_EQ(strip.InsertTab(TCIF_TEXT | TCIF_PARAM, strip.GetItemCount(), "行情", -1, 0x1234), 0);
    EXPECT_EQ(strip.InsertTab(TCIF_TEXT | TCIF_PARAM, strip.GetItemCount(), "行情", -1, 0x5678), 1);
    EXPECT_EQ(strip.GetItemCount(), 2);
    EXPECT_EQ(strip.FindTab("行情"), -1);
    EXPECT_EQ(strip.FindTabByData(0x1234), -1);
    EXPECT_EQ(strip.GetHotTab(), -1);
    EXPECT_EQ(strip.GetStripTextColor(), 0u);
    EXPECT_EQ(strip.GetStripBackColor(), GetSysColor(COLOR_BTNFACE));
    // The child strip is destroyed first, while its parent window still exists.
    strip.DestroyWindow();
    parent.DestroyWindow();
}
