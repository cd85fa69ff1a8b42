// The sort report page: the paged ranking request it builds from its page
// description and grid, which answers fill its grid, and its five-second
// refresh, which keeps going when no answer comes and asks nothing while the
// page is hidden.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/PacketRecords.h"
#include "grid/reports/NuvGridTableSpe.h"
#include "pages/ViewBlockSortReport.h"
#include "pages/ViewSortReport.h"
#include "pages/PageKinds.h"
#include "platform/ui/RenderImage.h"
#include "tests/frames/reports/ReportFixture.h"

namespace {

using reporttest::ReportFixture;

// Pages are created with new as children of m_frame and ended with DestroyWindow, not delete, so a
// page pointer must not be used after that call. Both makers set the page request before
// ShowPageKind304, which reads the ranking from it. The option word holds the ranking kind in its
// low 16 bits and the minutes N in its top byte.
struct SortReportPageTest : ReportFixture {
    // A page of the ranking kind (option word) over a client of that height.
    CViewSortReport* MakePage(LONG option, int height) {
        auto* page = new CViewSortReport;
        EXPECT_TRUE(page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, height), m_frame, 300));
        CStockParam description;
        description.Zero();
        description.m_lId = 304;
        description.m_lKind = option;
        description.m_code.m_wMarket = 0x1101;
        page->SetPageRequest(description);
        EXPECT_EQ(page->ShowPageKind304(description), 1);
        return page;
    }
    // A paged answer (kind at 16, count at 18, total at 20, first row at 24,
    // 16-byte entries from 28) for the grid.
    static std::vector<BYTE> Answer(uint32_t key, WORD kind, const std::vector<const char*>& codes,
                                    WORD type = kSortReportRequest) {
        // Zero fill leaves the first row at 24 as 0. Each code then adds one entry, so two codes
        // make 28 + 2 * 16 = 60 bytes.
        std::vector<BYTE> bytes(kPagedRankingHead, 0);
        std::memcpy(bytes.data(), &type, 2);
        std::memcpy(bytes.data() + 4, &key, 4);
        std::memcpy(bytes.data() + 16, &kind, 2);
        const int16_t count = static_cast<int16_t>(codes.size());
        std::memcpy(bytes.data() + 18, &count, 2);
        // The total repeats the count, so the answer presents its entries as the whole ranking and
        // not as one page of a longer one.
        std::memcpy(bytes.data() + 20, &count, 2);
        for (const char* code : codes) {
            BYTE entry[kRankingEntrySize] = {};
            const WORD market = 0x1101;
            std::memcpy(entry, &market, 2);
            // Exactly six characters go into bytes 2 to 7, without a terminator. A shorter code
            // would make this read past its end, and a longer one would be cut before the price at
            // 8.
            std::memcpy(entry + 2, code, 6);
            const int32_t price = 1000, value = 512;
            std::memcpy(entry + 8, &price, 4);
            std::memcpy(entry + 12, &value, 4);
            bytes.insert(bytes.end(), entry, entry + kRankingEntrySize);
        }
        return bytes;
    }
    // A block ranking page of the ranking kind over a client of that height;
    // it keeps the stocks handed to its linked views.
    struct BlockPage : CViewBlockSortReport {
        // Records the call in place of the base class's work, so a test can count hand-overs
        // without any linked views. The stock is kept as a pointer, which lets a test compare it
        // with the table's own record.
        LRESULT SetPageStock(UINT key, const StockInfo* stock, int, int) override {
            handedOn.push_back({key, stock});
            return 1;
        }
        std::vector<std::pair<UINT, const StockInfo*>> handedOn;
    };
    // Unlike MakePage, this leaves the market at zero and names no block. The block arrives later
    // through ShowStockRecord, so a test must call that before it expects a request for a block.
    BlockPage* MakeBlockPage(LONG option, int height) {
        auto* page = new BlockPage;
        EXPECT_TRUE(page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, height), m_frame, 301));
        CStockParam description;
        description.Zero();
        description.m_lId = 320;
        description.m_lKind = option;
        page->SetPageRequest(description);
        EXPECT_EQ(page->ShowPageKind304(description), 1);
        return page;
    }
    // Passes the answer straight to the page as a finished transfer, with received equal to total.
    // The notice and the bytes belong to the caller and last only for this call, so what the page
    // needs later has to be taken from them before it returns.
    static LRESULT Deliver(CViewSortReport& page, const std::vector<BYTE>& bytes) {
        CommNotify notify;
        notify.m_state = kCommDataComplete;
        notify.m_pData = bytes.data();
        notify.m_dwTotal = notify.m_dwReceived = static_cast<DWORD>(bytes.size());
        return page.DispatchAnswer(0, reinterpret_cast<LPARAM>(&notify));
    }
};

TEST_F(SortReportPageTest, TheRequestCarriesTheRankingTheMarketTheMinutesAndTheRowsThatFit) {
    // The 3-minute rise ranking (kind 0x0004, N 3) in a client of 253 px,
    // grid rows of 21 px: 12 rows from the first data row.
    CViewSortReport* page = MakePage(0x03000004, 253 + 2);
    CNuvGridTableSpe* grid = page->GetGrid();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->GetDefaultRowHeight(), kRankingRowHeight);
    const RequestPacket request = page->BuildSortRequest(7);
    ASSERT_EQ(request.size(), 36u);
    // The buffer starts as zeros, so bytes the test does not fill, such as 8 to 15 and 30 to 35,
    // must be zero in the request as well.
    std::vector<BYTE> golden(36, 0);
    const uint32_t key = grid->GetRequestKey();
    // The third byte is the argument given to BuildSortRequest, 7 here. The block ranking test
    // passes 9 and expects it in the same place.
    const BYTE head[] = {0x0D, 0x02, 7, 0x04};
    std::memcpy(golden.data(), head, sizeof head);
    std::memcpy(golden.data() + 4, &key, 4);
    // The half pixel makes a height that is an exact multiple lose a row: 252 px gives 251.5 / 21
    // = 11.97, so 11, while 253 px gives 252.5 / 21 = 12.02, so 12.
    const int16_t rows = static_cast<int16_t>((grid->GetGridClientRect().Height() - 0.5) / kRankingRowHeight);
    // Words are little-endian. From offset 16 come the value 2, at 20 the market 0x1101, at 22 the
    // kind 4, at 24 the minutes 3 and at 26 the first row 0; the row count follows at 28.
    const BYTE tail[] = {2, 0, 0, 0, 0x01, 0x11, 0x04, 0, 3, 0, 0, 0};
    std::memcpy(golden.data() + 16, tail, sizeof tail);
    std::memcpy(golden.data() + 28, &rows, 2);
    EXPECT_EQ(request, RequestPacket(golden.begin(), golden.end()));
    // The expected row count is worked out from the grid's own height, so a layout change would
    // move both sides of the comparison above. This line pins the number itself.
    EXPECT_EQ(rows, 12) << "the grid's client is " << grid->GetGridClientRect().Height() << " px";
    page->DestroyWindow();
    // A split unit makes the page by its class name.
    EXPECT_EQ(GetViewClassByName("CViewSortReport"), RUNTIME_CLASS(CViewSortReport));
}

TEST_F(SortReportPageTest, OnlyItsOwnRankingsAnswerWithEntriesFillsTheGridAndRestartsTheRefresh) {
    AddShanghai(4);
    CViewSortReport* page = MakePage(0x0001, 300);
    CNuvGridTableSpe* grid = page->GetGrid();
    ASSERT_NE(grid, nullptr);
    const uint32_t key = grid->GetRequestKey();
    struct Case {
        uint32_t key;
        WORD kind;
        std::vector<const char*> codes;
        int rows;  // data rows after
        const char* why;
    };
    // The order matters because all cases share one page. The refused answers come first, while
    // the grid is empty and the timer is off; the accepted one comes last because its rows and its
    // timer stay.
    const Case cases[] = {
        {key + 1, 0x0001, {"600001"}, 0, "another grid's answer"},
        {key, 0x0002, {"600001"}, 0, "another ranking's answer"},
        {key, 0x0001, {}, 0, "an answer without entries"},
        {key, 0x0001, {"600002", "600001"}, 2, "its own ranking"},
    };
    for (const Case& c : cases) {
        // DispatchAnswer returns 0 for refused and accepted answers alike, so only the rows and
        // the timer tell them apart.
        EXPECT_EQ(Deliver(*page, Answer(c.key, c.kind, c.codes)), 0);
        EXPECT_EQ(grid->GetRowCount() - grid->GetFixedRowCount(), c.rows) << c.why;
        EXPECT_EQ(page->IsRefreshArmed(), c.rows > 0) << c.why;
    }
    page->DestroyWindow();
}

TEST_F(SortReportPageTest, SendingArmsTheRefreshAndAHiddenPageKeepsItsTimer) {
    CViewSortReport* page = MakePage(0x0001, 300);
    EXPECT_FALSE(page->IsRefreshArmed());
    // The timer is armed at sending, not at the answer. If it waited for the answer, one lost
    // reply would end the refresh for good.
    page->RequestData();
    EXPECT_TRUE(page->IsRefreshArmed()) << "an unanswered request is asked again";
    page->ShowWindow(SW_HIDE);
    // Sending the timer message by hand runs the handler at once, so the test need not wait five
    // seconds. The timer has to survive the hidden tick, or the page would not refresh again once
    // shown.
    page->SendMessage(WM_TIMER, kSortReportTimerId, 0);
    EXPECT_TRUE(page->IsRefreshArmed());
    page->DestroyWindow();
}

TEST_F(SortReportPageTest, TheBlockRankingRequestNamesTheBlockByItsCode) {
    AddShanghai(2, 0x110E, 880001);
    BlockPage* page = MakeBlockPage(0x03000004, 253 + 2);
    CNuvGridTableSpe* grid = page->GetGrid();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(page->ShowStockRecord(Stock(0x110E, "880002"), 1), 1);
    const RequestPacket request = page->BuildSortRequest(9);
    ASSERT_EQ(request.size(), 68u);
    // The block request has no market word. The code text starts at 20, and the bytes after its
    // six characters up to 51 must stay zero, because the kind follows at 52.
    std::vector<BYTE> golden(68, 0);
    const uint32_t key = grid->GetRequestKey();
    const BYTE head[] = {0x0E, 0x02, 9, 0x04};
    std::memcpy(golden.data(), head, sizeof head);
    std::memcpy(golden.data() + 4, &key, 4);
    golden[16] = 6;
    std::memcpy(golden.data() + 20, "880002", 6);
    const BYTE tail[] = {0x04, 0, 3, 0, 0, 0, 12, 0};  // kind, N, first row 0, 12 rows
    std::memcpy(golden.data() + 52, tail, sizeof tail);
    EXPECT_EQ(request, RequestPacket(golden.begin(), golden.end()));
    page->DestroyWindow();
    EXPECT_EQ(GetViewClassByName("CViewBlockSortReport"), RUNTIME_CLASS(CViewBlockSortReport));
}

TEST_F(SortReportPageTest, OnlyABlockIndexBecomesTheBlockAndItsFirstAnswerMovesTheLinkedViewsOnce) {
    using marketfixtures::MakeCode;
    marketfixtures::AddMarket(0x1100, {MakeCode(0x1101, "600001", "S1"), MakeCode(0x1101, "600002", "S2"),
                                       MakeCode(0x110E, "880001", "B1"), MakeCode(0x1100, "000001", "I1")});
    BlockPage* page = MakeBlockPage(0x0001, 300);
    CNuvGridTableSpe* grid = page->GetGrid();
    ASSERT_NE(grid, nullptr);
    struct Case {
        WORD market;
        const char* code;
        int taken;
    };
    // A share (kind 1) and an index of kind 0 are refused; the block index
    // (kind 14) is taken.
    for (const Case& c : {Case{0x1101, "600001", 0}, Case{0x1100, "000001", 0}, Case{0x110E, "880001", 1}}) {
        // The refused stocks come before the block index, so the page's code must still be empty
        // after each of them. Once a block is taken the code is set, and the empty comparison
        // would no longer hold.
        EXPECT_EQ(page->ShowStockRecord(Stock(c.market, c.code), 1), c.taken) << c.code;
        EXPECT_EQ(page->GetPageRequest().GetCodeText(), c.taken ? CString("880001") : CString("")) << c.code;
    }
    // Taking a block leaves a mark that the first row is still to be handed on. An answer that
    // fills the grid uses it up, which is why later refreshes do not move the linked views.
    EXPECT_TRUE(page->IsSelectFirstPending());
    EXPECT_TRUE(page->IsRefreshArmed()) << "the block's ranking is asked for";

    const uint32_t key = grid->GetRequestKey();
    // Key and kind both match here and only the type word at the start differs, so the refusal can
    // come from nothing else.
    Deliver(*page, Answer(key, 0x0001, {"600002", "600001"}, kSortReportRequest));
    EXPECT_TRUE(page->handedOn.empty()) << "a sort report answer is not the block ranking's";
    Deliver(*page, Answer(key, 0x0001, {"600002", "600001"}, kBlockRankingRequest));
    ASSERT_EQ(page->handedOn.size(), 1u);
    EXPECT_EQ(page->handedOn[0].first, 13u);
    // The answer lists 600002 before 600001, so this shows that the answer's order decides the
    // first row, not the order of the codes. The comparison is by pointer, so it must be the
    // table's own record.
    EXPECT_EQ(page->handedOn[0].second, Stock(0x1101, "600002")) << "the first data row";
    EXPECT_FALSE(page->IsSelectFirstPending());
    // The order is reversed, so the first row is now another stock. A page that handed on its
    // first row at each answer, or at each change of it, would add a second entry.
    Deliver(*page, Answer(key, 0x0001, {"600001", "600002"}, kBlockRankingRequest));
    EXPECT_EQ(page->handedOn.size(), 1u) << "a refresh moves nobody";
    page->DestroyWindow();
}

// The title strip of a ranking grid on the sort report pages: its title,
// the kind button right of it, 周期 on the N-minute rankings and 市场 except
// on a block ranking page; a grid of another page shows its title alone.
TEST_F(SortReportPageTest, TheTitleStripNamesTheRankingAndPlacesItsButtons) {
    AddShanghai(2, 0x110E, 880001);
    struct Case {
        LONG option;
        bool block;
        const char* title;
        bool period, market;
    };
    // The second case has 0 in the top byte and still reads as five minutes, so a missing N shows
    // as 5 for that kind. The block case puts the block's name in front of the title.
    const Case cases[] = {
        {0x03000004, false, "3分钟涨幅排名", true, true},
        {0x00000008, false, "5分钟跌幅排名", true, true},
        {0x00000001, false, "今日涨幅排名", false, true},
        {0x00000080, true, "[ S1 ] 今日量比排名", false, false},
    };
    for (const Case& c : cases) {
        CViewSortReport* page = nullptr;
        if (c.block) {
            BlockPage* blockPage = MakeBlockPage(c.option, 300);
            ASSERT_EQ(blockPage->ShowStockRecord(Stock(0x110E, "880002"), 1), 1);
            page = blockPage;
        } else {
            page = MakePage(c.option, 300);
        }
        CNuvGridTableSpe* grid = page->GetGrid();
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->GetFixedRowCount(), 2) << "the title strip above the captions";
        EXPECT_EQ(grid->StripTitle(), CString(c.title));
        // The strip is drawn before its button rectangles are read, so the checks below see them
        // as they stand after a paint.
        ASSERT_FALSE(RenderWindowToImage(grid).IsNull());
        const CRect kind = grid->GetKindButton();
        EXPECT_EQ(kind.Width(), 16) << c.title;
        EXPECT_GT(kind.left, 0) << "right of the title";
        EXPECT_LE(kind.bottom, grid->GetRowHeight(0) + 2) << "in the strip";
        EXPECT_EQ(!grid->GetPeriodButton().IsRectEmpty(), c.period) << c.title;
        EXPECT_EQ(!grid->GetMarketButton().IsRectEmpty(), c.market) << c.title;
        if (c.period) {
            EXPECT_GT(grid->GetPeriodButton().right, 280) << "at the strip's right end";
        }
        // A button that is not offered has an empty rectangle and so no position to compare; the
        // gap is checked only where both exist.
        if (c.period && c.market) {
            EXPECT_LT(grid->GetMarketButton().right, grid->GetPeriodButton().left) << "frames apart";
        }
        page->DestroyWindow();
    }
}

TEST_F(SortReportPageTest, TheTitleMenusWriteTheOptionWordAndAskForTheRowsAgain) {
    AddShanghai(3);
    // The AB in bits 16 to 23 is there to be followed: choosing a kind must keep it and choosing a
    // period must clear it.
    CViewSortReport* page = MakePage(0x03AB0004, 300);
    CNuvGridTableSpe* grid = page->GetGrid();
    ASSERT_NE(grid, nullptr);
    const uint32_t key = grid->GetRequestKey();
    // The kind has to equal the low word of the option, 0x0004, or the page would refuse the
    // answer and there would be no rows to lose later.
    Deliver(*page, Answer(key, 0x0004, {"600000", "600001"}));
    ASSERT_EQ(grid->GetRowCount(), grid->GetFixedRowCount() + 2);
    // A reference to the page's own word, so each check below sees what the menus wrote without
    // fetching the request again.
    LONG& option = page->GetPageRequest().m_lKind;

    // A cancelled menu (0) or an entry no menu offers changes nothing.
    EXPECT_FALSE(grid->ChooseRankingKind(0));
    EXPECT_FALSE(grid->ChoosePeriod(0));
    EXPECT_FALSE(grid->ChoosePeriod(7));
    EXPECT_FALSE(grid->ChooseMarket(0));
    EXPECT_FALSE(grid->ChooseMarket(2)) << "no futures market is loaded";
    EXPECT_EQ(option, 0x03AB0004);
    EXPECT_EQ(page->GetPageRequest().m_code.m_wMarket, 0x1101);
    EXPECT_EQ(grid->GetRowCount(), grid->GetFixedRowCount() + 2);

    // 今日涨幅排名: its bit in 0-15, 16-23 kept, N cleared; the rows go.
    EXPECT_TRUE(grid->ChooseRankingKind(1));
    // From 0x03AB0004 the middle byte 0x00AB0000 is kept, the 3 in the top byte goes, and the low
    // word becomes 1.
    EXPECT_EQ(option, 0x00AB0001);
    EXPECT_EQ(grid->GetRanking()->kind, 0x0001);
    EXPECT_EQ(grid->GetRowCount(), grid->GetFixedRowCount());
    EXPECT_TRUE(page->IsRefreshArmed()) << "asked again";
    // 10 minutes: N in 24-31, 16-23 cleared, the kind kept.
    EXPECT_TRUE(grid->ChoosePeriod(10));
    // 10 shifted left by 24 is 0x0A000000; with the low word 1 kept and AB dropped, this gives
    // 0x0A000001.
    EXPECT_EQ(option, 0x0A000001);
    EXPECT_TRUE(grid->ChooseMarket(1));
    EXPECT_EQ(page->GetPageRequest().m_code.m_wMarket, FindMarketTypeByKind(0x1000));
    // Checks the market's class bits separately, because the line above would also pass if the
    // lookup found nothing and both sides held the same empty value.
    EXPECT_EQ(page->GetPageRequest().m_code.m_wMarket & 0xF000, 0x1000);
    page->DestroyWindow();
}

}  // namespace
