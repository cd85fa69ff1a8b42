// 板块热点追踪: the four block panes of the hot-spot page over a market with
// block indexes, the links between them, the start timers, and a block
// pane handing its selection to the panes linked to it.
#include <gtest/gtest.h>

#include "app/BlockFileNames.h"
#include "app/DirectoryTable.h"
#include "app/PacketRecords.h"
#include "chart/framework/RequestQuoteData.h"
#include "data/BlockFileReaders.h"
#include "comm/RequestSending.h"
#include "grid/reports/VqGridTable.h"
#include "grid/table/TableBaseWnd.h"
#include "pages/FLHomeView.h"
#include "chart/framework/TableWindowOps.h"
#include "pages/ViewBlockPage.h"
#include "platform/AtomicFile.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"
#include "tests/frames/reports/ReportFixture.h"

namespace {

using marketfixtures::Code;
using marketfixtures::MakeCode;
using marketfixtures::MakeKind;

// Opens the real page over a small market held in memory. Panes are addressed as row and column:
// (0, 0) is the table of block indexes, (1, 0) the table of the selected block, and (0, 1) and (1,
// 1) the trend charts beside them. Timers and answers are delivered by direct calls, so no test
// waits.
class BlockHotSpotPageTest : public reporttest::ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        // Waiting requests are kept outside the fixture. Tests read PendingRequestTimerId as zero
        // or not, which means something only if no request of an earlier test is left.
        DiscardPendingRequests();
        // Clears the table operations and keeps the previous set in one step; the install after it
        // then puts in the ones the page's tables need. TearDown gives the saved set back.
        m_previousOps = SetTableWindowOps({});
        InstallTableWindowOps();
        // Shanghai: two shares (kind 1) and two block indexes (kind 14).
        const std::vector<MarketCodeRecord> codes = {MakeCode(0x1101, "600000", "S0", 1000),
                                                     MakeCode(0x1101, "600001", "S1", 1001),
                                                     MakeCode(0x110E, "880001", "金融板块", 1000),
                                                     MakeCode(0x110E, "880002", "地产板块", 1000)};
        // Kinds stand at their kind number: 1 the shares, 14 the blocks.
        std::vector<MarketKindInfo> kinds;
        // The vector is filled from 0 to 14 because the position is the kind number; leaving out
        // the unused kinds would move the blocks away from index 14. The number fits in the low
        // byte, so the bitwise OR forms the type.
        for (int kind = 0; kind < 15; ++kind)
            kinds.push_back(MakeKind("", static_cast<uint16_t>(0x1100 | kind), 0, 0));
        // The last two arguments are the first code and the count: shares take codes 0 and 1,
        // blocks codes 2 and 3. Changing the order of the code list means changing these too.
        kinds[1] = MakeKind("A股", 0x1101, 0, 2);
        kinds[14] = MakeKind("板块指数", 0x110E, 2, 2);
        const std::string section = marketfixtures::BuildSection(0x1100, 20240105, kinds, codes);
        ASSERT_EQ(marketfixtures::Apply(section, static_cast<int>(codes.size())), 1);
    }
    void TearDown() override {
        DiscardPendingRequests();
        SetTableWindowOps(std::move(m_previousOps));
        ReportFixture::TearDown();
    }
    // The page is allocated here and each test ends it with DestroyWindow. OnInitialUpdate is
    // called by hand after the window exists, and the tests use the panes only after it. The
    // creation check is an EXPECT because an ASSERT cannot stand in a function that returns a
    // value.
    CFLHomeView* OpenPage() {
        auto* page = new CFLHomeView;
        EXPECT_TRUE(page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 860, 600), m_frame, 90));
        page->OnInitialUpdate();
        return page;
    }
    // Gives null for a missing pane as well as for a pane whose main window is no table, so
    // callers assert on the result before using it.
    static CTableBaseWnd* TableOf(CViewCutPage* pane) {
        return pane ? dynamic_cast<CTableBaseWnd*>(pane->GetMainTable()) : nullptr;
    }
    // Delivers a finished answer: total and received size are equal and the state is complete. The
    // buffer and the notice live on this function's stack, so they are valid only during the call.
    // As no pane takes the type, the tests see -2 and just the page's own start state can react.
    static LRESULT Answer(CFLHomeView& page) {
        std::vector<BYTE> bytes(32, 0);
        bytes[0] = 0x0F;  // a type no pane asked for
        bytes[1] = 0x0F;
        CommNotify notify;
        notify.m_state = kCommDataComplete;
        notify.m_pData = bytes.data();
        notify.m_dwTotal = notify.m_dwReceived = static_cast<DWORD>(bytes.size());
        return page.OnCommData(0, reinterpret_cast<LPARAM>(&notify));
    }
    // The operations that were in force before SetUp, held for TearDown to restore.
    TableWindowOps m_previousOps;
};

TEST_F(BlockHotSpotPageTest, TheBlockIndexesListTheirSelectedBlockBelowAndTheTrendsStandBeside) {
    CFLHomeView* page = OpenPage();
    CViewBlockPage* indexes = page->GetPane(0, 0);
    CViewBlockPage* members = page->GetPane(1, 0);
    ASSERT_NE(indexes, nullptr);
    ASSERT_NE(members, nullptr);
    ASSERT_NE(page->GetPane(0, 1), nullptr);
    ASSERT_NE(page->GetPane(1, 1), nullptr);

    CTableBaseWnd* indexTable = TableOf(indexes);
    ASSERT_NE(indexTable, nullptr) << "the upper pane holds its table itself";
    ASSERT_TRUE(indexTable->IsGridValid());
    EXPECT_FALSE(indexTable->AreTabsShown());
    EXPECT_EQ(indexTable->GetParent(), indexes);
    const CStockParam* listed = indexTable->GetCurrentReportTab();
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->m_lId, 272);
    EXPECT_EQ(listed->m_code.m_wMarket, 0x110E);
    CVqGridTable* indexGrid = indexTable->GetGrid();
    int blockRows = 0;
    // Adds the comparison's true as 1. Rows without a stock are null and add 0, so headings do not
    // disturb the count.
    for (const StockInfo* stock : indexGrid->m_stockList) blockRows += stock && stock->m_code.m_wMarket == 0x110E;
    EXPECT_EQ(blockRows, 2);

    CTableBaseWnd* memberTable = TableOf(members);
    ASSERT_NE(memberTable, nullptr);
    EXPECT_FALSE(memberTable->AreTabsShown());
    // The upper grid knows the lower table directly; this link is what ShowLinkedBlock and
    // SyncLinkedSelection act on in the tests below.
    EXPECT_EQ(indexGrid->GetLinkedTable(), memberTable);
    const CStockParam* block = memberTable->GetCurrentReportTab();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->m_lId, 272);
    EXPECT_TRUE(block->GetListKind() == 0x200 || block->GetListKind() == 0x300) << "a block, listed or asked for";
    const StockInfo* selected = indexGrid->GetCurrentStockInfo();
    // The lower table's tab carries the code of the selected index as its name; with no selection
    // the name has to be empty.
    EXPECT_EQ(block->GetName32(), selected ? selected->m_code.GetCode() : CString()) << "the selected block's code";

    // Two separate relations are checked. A linked view is the trend beside a table; the request
    // views are the panes whose data the table asks for along with its own. The upper table has
    // two of these, the lower one none, so asking runs from the upper pane and not back.
    ASSERT_EQ(indexes->GetLinkedViews().size(), 1u);
    EXPECT_EQ(indexes->GetLinkedViews()[0], page->GetPane(0, 1));
    EXPECT_EQ(indexes->GetRequestViews().size(), 2u);
    ASSERT_EQ(members->GetLinkedViews().size(), 1u);
    EXPECT_EQ(members->GetLinkedViews()[0], page->GetPane(1, 1));
    EXPECT_TRUE(members->GetRequestViews().empty());
    page->DestroyWindow();
}

TEST_F(BlockHotSpotPageTest, TheStartStateFollowsTheRefreshAndTheFirstAnswerAfterIt) {
    CFLHomeView* page = OpenPage();
    EXPECT_EQ(Answer(*page), -2);
    EXPECT_EQ(page->GetStartState(), CFLHomeView::kBuilt) << "an answer before the refresh changes nothing";
    // SendMessage returns after the handler has run, so the state can be read at once. The order
    // matters: the same answer that left the state at kBuilt moves it on to kAnswered once the
    // refresh has set kRefreshAsked.
    page->SendMessage(WM_TIMER, CFLHomeView::kRefreshTimer, 0);
    EXPECT_EQ(page->GetStartState(), CFLHomeView::kRefreshAsked);
    EXPECT_EQ(Answer(*page), -2);
    EXPECT_EQ(page->GetStartState(), CFLHomeView::kAnswered);
    // The hand-over finds the lower table on the selected block already.
    CTableBaseWnd* memberTable = TableOf(page->GetPane(1, 0));
    ASSERT_NE(memberTable, nullptr);
    // Kept as a string and not as a pointer to the tab, because the hand-over may replace the tab
    // it would point into.
    const CString before = memberTable->GetCurrentReportTab()->GetName32();
    page->SendMessage(WM_TIMER, CFLHomeView::kHandOverTimer, 0);
    EXPECT_EQ(memberTable->GetCurrentReportTab()->GetName32(), before);
    page->DestroyWindow();
}

// Before a stock reaches them the trend panes keep the intraday kind with
// its two bands (price and volume), so the stock a table hands them opens
// as that chart, never as a page of another kind or with a third band.
TEST_F(BlockHotSpotPageTest, TheTrendPanesKeepTheIntradayKindUntilAStockArrives) {
    CFLHomeView* page = OpenPage();
    for (int row = 0; row < 2; ++row) {
        CViewBlockPage* trend = page->GetPane(row, 1);
        ASSERT_NE(trend, nullptr);
        EXPECT_EQ(trend->GetPageRequest().m_lId, 96) << "row " << row;
        // Compares just the low byte, which holds the kind as a character; the higher bits may
        // differ without failing the test.
        EXPECT_EQ(trend->GetPageRequest().m_lKind & 0xFF, '0') << "row " << row;
    }
    page->DestroyWindow();
}

TEST_F(BlockHotSpotPageTest, AnotherBlockSelectedAboveIsListedBelowAndItsTrendFollows) {
    CFLHomeView* page = OpenPage();
    CTableBaseWnd* indexTable = TableOf(page->GetPane(0, 0));
    CTableBaseWnd* memberTable = TableOf(page->GetPane(1, 0));
    ASSERT_NE(indexTable, nullptr);
    ASSERT_NE(memberTable, nullptr);
    CVqGridTable* grid = indexTable->GetGrid();
    // Stays -1 if no row carries the code, which the assertion after the loop turns into a clear
    // failure before the row is used.
    int row = -1;
    for (int r = grid->GetFixedRowCount(); r < grid->GetRowCount(); ++r)
        if (const StockInfo* stock = grid->GetRowStock(r); stock && stock->m_code.GetCode() == "880002") row = r;
    ASSERT_GE(row, 0);
    grid->SetFocusCell(row, 1);
    // Returns 1 when the lower table changes to another block and 0 when it already shows the
    // selected one. The second call below relies on this: repeated selection of a row does not
    // reload the list.
    EXPECT_EQ(grid->ShowLinkedBlock(TRUE), 1);
    EXPECT_EQ(memberTable->GetCurrentReportTab()->GetName32(), CString("880002"));
    EXPECT_EQ(page->GetPane(0, 1)->GetPageRequest().GetCodeText(), CString("880002")) << "the trend beside follows";
    // A non-zero timer id means that a batch is waiting to be sent; nothing has gone out for it
    // yet.
    EXPECT_NE(PendingRequestTimerId(), 0u) << "one batch for the panes it asks for";
    EXPECT_EQ(grid->ShowLinkedBlock(TRUE), 0) << "the same block is not listed again";
    page->DestroyWindow();
}

// The lower table names its block by the index's code (hand-over) or by
// the index's name (double click): both list the block's members.
TEST_F(BlockHotSpotPageTest, TheLowerTableListsTheMembersOfTheIndexsBlockByCodeOrByName) {
    files::CreateFolderTree(GetDirectory(DIR_BLOCK, 0).view());
    // The file is a marker followed by stock codes, and it is named after the block's name, not
    // its code. Listing by 880002 can therefore succeed only if the code is first turned into that
    // name. Just one of the two shares is a member, so a list of the whole market would not pass.
    ByteWriter members;
    members.Write(kBlockFileMarker);
    members.Write(Code(0x1101, "600001"));
    ASSERT_TRUE(atomicfile::WriteFile(BlockMemberFilePath("地产板块").view(), members.bytes()));
    CFLHomeView* page = OpenPage();
    CTableBaseWnd* indexTable = TableOf(page->GetPane(0, 0));
    CTableBaseWnd* memberTable = TableOf(page->GetPane(1, 0));
    ASSERT_NE(indexTable, nullptr);
    ASSERT_NE(memberTable, nullptr);
    CVqGridTable* grid = indexTable->GetGrid();
    // Reads the list anew at each call, since the table is switched between the two checks.
    auto listed = [memberTable] {
        std::vector<CString> codes;
        // The block's list: the rows themselves come sorted from the channel.
        for (const StockInfo* stock : memberTable->GetGrid()->m_blockStockList)
            if (stock) codes.push_back(stock->m_code.GetCode());
        return codes;
    };
    for (int r = grid->GetFixedRowCount(); r < grid->GetRowCount(); ++r)
        if (const StockInfo* stock = grid->GetRowStock(r); stock && stock->m_code.GetCode() == "880002")
            grid->SetFocusCell(r, 1);
    ASSERT_EQ(grid->ShowLinkedBlock(TRUE), 1);
    EXPECT_EQ(listed(), std::vector<CString>{CString("600001")}) << "by the code 880002";
    // This path names the block by the index's name, so the tab text changes while the member list
    // has to stay the same.
    ASSERT_TRUE(grid->SyncLinkedSelection(FALSE));
    EXPECT_EQ(memberTable->GetCurrentReportTab()->GetName32(), CString("地产板块"));
    EXPECT_EQ(listed(), std::vector<CString>{CString("600001")}) << "by the name";
    page->DestroyWindow();
}

// Offline no server answer ever hands the selected block index over: the
// first refresh shows its intraday chart (an index too keeps the page's
// intraday kind) and asks for it at once, so that a group sent after it
// cannot replace that request.
TEST_F(BlockHotSpotPageTest, TheFirstRefreshShowsTheSelectedBlockIndexsTrendAndAsksForItAtOnce) {
    CFLHomeView* page = OpenPage();
    CTableBaseWnd* indexTable = TableOf(page->GetPane(0, 0));
    ASSERT_NE(indexTable, nullptr);
    const StockInfo* selected = indexTable->GetGrid()->GetCurrentStockInfo();
    ASSERT_NE(selected, nullptr);
    int sends = 0;
    // The recorder takes the place of sending and reports success with 1. It holds a reference to
    // a local counter, so it is removed right after the refresh, before the page is destroyed.
    SetServerRequestRecorder([&sends](const void*, int, int, int) {
        ++sends;
        return 1;
    });
    // Drops what opening the page left waiting, so that the refresh starts with an empty queue.
    DiscardPendingRequests();
    page->SendMessage(WM_TIMER, CFLHomeView::kRefreshTimer, 0);
    SetServerRequestRecorder({});
    const CStockParam& trend = page->GetPane(0, 1)->GetPageRequest();
    EXPECT_EQ(trend.m_lId, 96);
    EXPECT_EQ(trend.m_code.m_wMarket, 0x110E);
    EXPECT_EQ(trend.GetCodeText(), selected->m_code.GetCode());
    // OnRequestTimer is not called in this test, so a counted send cannot come from the waiting
    // group: the trend's request has bypassed it.
    EXPECT_GT(sends, 0) << "the trend's request went out before the page's group";
    page->DestroyWindow();
}

TEST_F(BlockHotSpotPageTest, TheRefreshAsksForBothTablesRowsInOneGroup) {
    CFLHomeView* page = OpenPage();
    CTableBaseWnd* indexTable = TableOf(page->GetPane(0, 0));
    CTableBaseWnd* memberTable = TableOf(page->GetPane(1, 0));
    ASSERT_NE(indexTable, nullptr);
    ASSERT_NE(memberTable, nullptr);
    std::vector<BYTE> sent;
    // Appends the bytes of each send to one buffer, so the search below does not depend on how the
    // group is divided into packets.
    SetServerRequestRecorder([&sent](const void* data, int length, int, int) {
        const auto* bytes = static_cast<const BYTE*>(data);
        sent.insert(sent.end(), bytes, bytes + length);
        return 1;
    });
    DiscardPendingRequests();
    // Requests sent one after another replace the one still waiting: the
    // upper table's rows were never asked for.
    page->SendMessage(WM_TIMER, CFLHomeView::kRefreshTimer, 0);
    ASSERT_NE(PendingRequestTimerId(), 0u);
    // Fires the group's timer by hand, which sends what is waiting while the recorder is still in
    // place.
    OnRequestTimer(PendingRequestTimerId());
    SetServerRequestRecorder({});
    // Looks for the four key bytes at each offset, because the keys need not be aligned in the
    // packet. The bound is written as at + 4 so that a buffer shorter than four bytes ends the
    // loop instead of wrapping below zero.
    auto carries = [&sent](uint32_t key) {
        for (size_t at = 0; at + 4 <= sent.size(); ++at)
            if (std::memcmp(sent.data() + at, &key, 4) == 0) return true;
        return false;
    };
    EXPECT_TRUE(carries(indexTable->GetGrid()->GetRequestKey())) << "the block indexes' rows";
    EXPECT_TRUE(carries(memberTable->GetGrid()->GetRequestKey())) << "the block's rows";
    page->DestroyWindow();
}

TEST_F(BlockHotSpotPageTest, ABlockPaneOutsideAPageFrameSendsNothing) {
    auto* pane = new CViewBlockPage;
    // The parent is the main window and not a page frame, so the pane has no page to pass the
    // stock to. GoToStock then returns 0, and the queue emptied in SetUp must still be empty.
    ASSERT_TRUE(pane->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), m_main, 91));
    EXPECT_EQ(pane->GoToStock(VK_RETURN, Stock(0x1101, "600000"), 2), 0);
    EXPECT_EQ(PendingRequestTimerId(), 0u);
    pane->DestroyWindow();
}

}  // namespace
