/*
 * Checks how an intraday page asks for the extra lines of its ETF mode and how its context menu
 * changes them. The request case builds packets from line sets and reads single words back by byte
 * offset. The menu case puts a function in the place of the popup menu, which notes the check
 * marks and picks a line; each pick changes the page's line set and leaves a request pending.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "chart/framework/RequestQuoteData.h"
#include "chart/pages/CutStockTrend.h"
#include "IntradayPageFixture.h"
#include "platform/ui/Menu.h"

using namespace trendtest;

namespace {

// Copies the bytes, so the offset need not be aligned. There is no bounds check: at + 2 must not
// pass the end of the packet.
int16_t Word(const RequestPacket& p, size_t at) {
    int16_t v = 0;
    std::memcpy(&v, p.data() + at, 2);
    return v;
}

class IntradayEtfTest : public TrendStocksFixture {
protected:
    void TearDown() override {
        // The tracker set by the menu test refers to that test's local variables, so it must not
        // stay set after the test.
        SetPopupTracker({});
        TrendStocksFixture::TearDown();
    }
};

TEST_F(IntradayEtfTest, LineRequestsCarryTradeVolumeAndPriceFirst) {
    auto page = Page(a);
    int length = -1;
    // An empty set still asks for volume and price: 2 slots, 36 bytes.
    TrendLineSet none;
    RequestPacket empty = page->BuildEtfLineRequest(a, 1, length, 1, none);
    EXPECT_EQ(length, 36);
    ASSERT_EQ(empty.size(), 36u);
    EXPECT_EQ(Word(empty, 0), 0x0306);
    EXPECT_EQ(Word(empty, 16), 2);
    EXPECT_EQ(Word(empty, 28), 2);
    EXPECT_EQ(Word(empty, 30), 1);
    EXPECT_EQ(Word(empty, 32), 0);
    EXPECT_EQ(std::memcmp(empty.data() + 20, &a->m_code, 8), 0);

    TrendLineSet chosen;
    chosen.AddLines({26, 3});
    RequestPacket lines = page->BuildEtfLineRequest(a, 1, length, 1, chosen);
    ASSERT_EQ(lines.size(), 44u);
    EXPECT_EQ(Word(lines, 16), 3);
    EXPECT_EQ(Word(lines, 28), 4);
    // The word at 28 counts the ids, which start at 30. Volume (1) and price (0) come first, then
    // the chosen lines in ascending order, although they were added as 26, 3.
    const int16_t expected[] = {1, 0, 3, 26};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Word(lines, 30 + 2 * i), expected[i]) << i;

    page->m_secondLineSet.SetSelectedIds(5, 6, 7, 8);
    RequestPacket values = page->BuildEtfLineRequest(a, 1, length, 0, page->m_secondLineSet);
    ASSERT_EQ(values.size(), 44u);
    EXPECT_EQ(Word(values, 0), 0x0308);
    EXPECT_EQ(Word(values, 28), 4);
    // The value request has no volume and price in front: its four ids fill offsets 30 to 36, so
    // the last one, 8, is at 36.
    EXPECT_EQ(Word(values, 36), 8);

    // In the ETF mode the page asks for both.
    page->m_nSubMode = '4';
    RequestStockList codes;
    RequestPacketList extra;
    const RequestPacket main = page->BuildRequests(1, codes, extra);
    // BuildRequests returns the line request itself and puts the value request at the end of the
    // extra list.
    EXPECT_EQ(Word(main, 0), 0x0306);
    ASSERT_FALSE(extra.empty());
    EXPECT_EQ(Word(extra.back(), 0), 0x0308);
}

TEST_F(IntradayEtfTest, TheLineMenuSwitchesALineOnAndOffAndAsksEachTime) {
    RegisterIntradayMenus();
    host.window.MoveWindow(0, 0, 600, 400);
    auto page = Page(a);
    page->m_nSubMode = '4';
    std::vector<bool> iopvChecked;
    SetPopupTracker([&](const PopupRequest& r) {
        CMenu* iopv = r.menu->GetSubMenu(6);
        // This runs before the choice takes effect, so it records the state from before the
        // switch. A missing submenu counts as unchecked.
        iopvChecked.push_back(iopv && (iopv->GetMenuState(26, MF_BYCOMMAND) & MF_CHECKED));
        return 26u;
    });
    // The line may be on by default, so the checks are relative to the start: the first round
    // flips it and the second brings it back.
    const bool before = page->m_priceLineSet.Find(26) != nullptr;
    for (int round = 0; round < 2; ++round) {
        // Drops what the round before left pending, so a timer found afterwards belongs to this
        // round's choice.
        DiscardPendingRequests();
        EXPECT_EQ(page->GetContextMenuId(0, 0, 0), -100);
        EXPECT_NE(PendingRequestTimerId(), 0u) << round;
        const TrendLine* iopv = page->m_priceLineSet.Find(26);
        EXPECT_EQ(iopv != nullptr, round == 0 ? !before : before) << round;
        if (iopv) {
            // A line switched on needs room for every slot of the day before its values arrive.
            EXPECT_EQ(static_cast<int>(iopv->data.size()), page->m_nSlotCapacity);
        }
    }
    // The menu shows the lines switched on as checked.
    ASSERT_EQ(iopvChecked.size(), 2u);
    EXPECT_EQ(iopvChecked[0], before);
    EXPECT_EQ(iopvChecked[1], !before);

    // Nothing chosen: still handled.
    SetPopupTracker([&](const PopupRequest&) { return 0u; });
    EXPECT_EQ(page->GetContextMenuId(0, 0, 0), -100);
    DiscardPendingRequests();
}

}  // namespace
