// The fixed items of the quote tables' tab strip: added once, the left item's
// toggle, the market menus they open and the objects the strip keeps.
#include <gtest/gtest.h>

#include <cstring>

#include "app/ui/standin/ChildFrames.h"
#include "grid/table/TableTabStrip.h"
#include "platform/Object.h"
#include "platform/ui/Menu.h"
#include "platform/ui/TestInput.h"
#include "tests/grid/reports/ReportFixture.h"

namespace {

// Records the low word of each command before passing it on, so a test can count the commands the
// strip sends.
class CommandFrame : public reporttest::TestPageFrame {
public:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        commands.push_back(LOWORD(wParam));
        return reporttest::TestPageFrame::OnCommand(wParam, lParam);
    }
    std::vector<UINT> commands;
};

// Counts its live instances.
class CountedObject : public CObject {
public:
    CountedObject() { ++live; }
    ~CountedObject() override { --live; }
    // Goes up and down with construction and destruction, so 0 after the strip is gone proves that
    // both objects were deleted.
    static inline int live = 0;
};

// Fills one category slot of a market head, as the menus read it. The name field is cleared and at
// most 19 of its 20 bytes are copied, which keeps a terminator. The kind count is only raised:
// slot 1 makes it at least 2, and filling slot 0 later leaves it there.
void SetCategory(MarketInfo* market, int slot, const char* name, int32_t command, WORD kindType) {
    MarketHead& head = market->Head();
    std::memset(head.m_szCategoryNames[slot], 0, 20);
    std::strncpy(head.m_szCategoryNames[slot], name, 19);
    head.m_categoryIds[slot] = command;
    head.m_kinds[slot].m_wKindType = kindType;
    head.m_kinds[slot].m_nStockCount = 2;
    head.m_nKindCount = std::max<int16_t>(head.m_nKindCount, static_cast<int16_t>(slot + 1));
}

class TableTabStripTest : public reporttest::ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        // This frame becomes the current child frame, which is where the left item's command
        // arrives.
        m_commandFrame = new CommandFrame;
        ASSERT_TRUE(m_commandFrame->Create(nullptr, "page2", WS_CHILD | WS_VISIBLE, RECT{0, 0, 880, 680}, m_main));
        SetCurrentChildFrame(m_commandFrame);
        m_strip = std::make_unique<CTableTabStrip>(kTabBottom);
        ASSERT_TRUE(m_strip->Create(m_frame, WS_CHILD | WS_VISIBLE, 3));
        m_strip->MoveWindow(0, 600, 860, 24);
        // Takes the place of the real popup: it notes the item texts and returns 0, so no command
        // is chosen and the click ends at once. The list is cleared each time and holds just the
        // latest menu.
        SetPopupTracker([this](const PopupRequest& request) {
            shown.clear();
            for (int i = 0; i < request.menu->GetMenuItemCount(); ++i) {
                CString text;
                request.menu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
                shown.push_back(text);
            }
            ++menus;
            return 0u;
        });
    }
    void TearDown() override {
        // The tracker captures this fixture, so it is removed before the fixture's members go
        // away.
        SetPopupTracker({});
        m_strip.reset();
        ReportFixture::TearDown();
    }
    // Clicks the fixed start item with the image value.
    void ClickFixed(int image) {
        // Item rectangles are valid only after a layout, and the click below aims at one.
        m_strip->Layout();
        for (int i = 0; i < m_strip->GetFixedItemCount(); ++i)
            if (m_strip->GetFixedItem(i)->image == image) {
                SimulateClick(m_strip.get(), m_strip->GetFixedItem(i)->rect.CenterPoint());
                return;
            }
        // Reached only if no start item has the image; the test then fails instead of passing
        // without a click.
        ADD_FAILURE() << "no fixed item " << image;
    }
    CommandFrame* m_commandFrame = nullptr;
    std::unique_ptr<CTableTabStrip> m_strip;
    std::vector<CString> shown;
    int menus = 0;
};

TEST_F(TableTabStripTest, FixedItemsAreAddedOnceInTheirListsAndOrder) {
    // Of the four bits, 0x8000, 0x1 and 0x10 fill the start list in that order, and 0x4000 goes to
    // the end list. The repeated call must add nothing.
    m_strip->AddFixedItems(0x8000 | 0x1 | 0x10 | 0x4000, nullptr);
    m_strip->AddFixedItems(0x8000 | 0x1 | 0x10 | 0x4000, nullptr);
    ASSERT_EQ(m_strip->GetFixedItemCount(), 3);
    EXPECT_EQ(m_strip->GetFixedItem(0)->caption, CString("左"));
    EXPECT_EQ(m_strip->GetFixedItem(1)->caption, CString("沪深"));
    EXPECT_EQ(m_strip->GetFixedItem(2)->caption, CString("外汇"));
    ASSERT_EQ(m_strip->GetFixedEndItemCount(), 1);
    EXPECT_EQ(m_strip->GetFixedEndItem(0)->icon, 43);
}

TEST_F(TableTabStripTest, TheObjectsOfTheTwoIconItemsAreKeptApartAndDeletedWithTheStrip) {
    m_strip->AddFixedItems(0x400000, new CountedObject);
    m_strip->AddFixedItems(0x200000, new CountedObject);
    EXPECT_EQ(CountedObject::live, 2);
    EXPECT_NE(m_strip->GetItemObject(0x400000), nullptr);
    EXPECT_NE(m_strip->GetItemObject(0x200000), nullptr);
    EXPECT_NE(m_strip->GetItemObject(0x400000), m_strip->GetItemObject(0x200000));
    // The strip owns the objects it was given, one for each flag, so the test never deletes them
    // itself.
    m_strip.reset();
    EXPECT_EQ(CountedObject::live, 0);
}

TEST_F(TableTabStripTest, TheLeftItemTogglesItsDataAndTellsThePageFrame) {
    m_strip->AddFixedItems(0x8000, nullptr);
    ClickFixed(0x8000);
    EXPECT_EQ(m_strip->GetFixedItem(0)->data, 1);
    ClickFixed(0x8000);
    EXPECT_EQ(m_strip->GetFixedItem(0)->data, 0);
    // One command is sent per click, whether the item is switched on or off, and no menu opens.
    EXPECT_EQ(std::count(m_commandFrame->commands.begin(), m_commandFrame->commands.end(), 29251u), 2);
    EXPECT_EQ(menus, 0);
}

TEST_F(TableTabStripTest, FuturesAndForexOpenTheKindsOfTheirMarketClasses) {
    // Both markets are present for both clicks, so each menu shows that the other market's kind
    // was left out.
    MarketInfo* futures = AddShanghai(2, 0x5101, 1);
    SetCategory(futures, 0, "国际期货", 27001, 0x5101);
    MarketInfo* forex = AddShanghai(2, 0x8101, 1);
    SetCategory(forex, 0, "外汇行情", 28001, 0x8101);
    m_strip->AddFixedItems(0x8 | 0x10, nullptr);
    ClickFixed(0x8);
    EXPECT_EQ(shown, std::vector<CString>{"国际期货"});
    ClickFixed(0x10);
    EXPECT_EQ(shown, std::vector<CString>{"外汇行情"});
}

TEST_F(TableTabStripTest, TheShanghaiShenzhenItemWithItsKindLeavesTheIndexKindsOut) {
    MarketInfo* shanghai = AddShanghai(2);
    SetCategory(shanghai, 0, "上证指数", 26000, 0x1100);
    SetCategory(shanghai, 1, "上证A股", 26001, 0x1101);
    m_strip->AddFixedItems(0x1, nullptr);
    ClickFixed(0x1);
    EXPECT_EQ(shown, (std::vector<CString>{"上证指数", "上证A股"}));

    // Needs a strip of its own, because the item on m_strip was already added without the extra
    // flag. The tracker is not tied to a strip, so it records this menu too.
    CTableTabStrip other(kTabBottom);
    ASSERT_TRUE(other.Create(m_frame, WS_CHILD | WS_VISIBLE, 4));
    other.MoveWindow(0, 600, 860, 24);
    other.AddFixedItems(0x1 | 0x100000, nullptr);
    other.Layout();
    SimulateClick(&other, other.GetFixedItem(0)->rect.CenterPoint());
    // The flag 0x100000 drops the kind 0x1100 and keeps 0x1101, so one of the two names remains.
    EXPECT_EQ(shown, std::vector<CString>{"上证A股"});
}

}  // namespace
