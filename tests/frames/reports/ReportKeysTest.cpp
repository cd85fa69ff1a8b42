/*
 * Sends keys, timer ticks and mouse clicks straight to a report grid and checks what it records,
 * passes to its frame or host, and writes to options and block files. Rows builds the usual grid
 * with the focus on the first stock, and Key presses a key on it. SendMessage returns once the
 * grid has handled the message, so its state can be checked at once; posted commands need
 * ProcessPendingEvents first.
 */
#include <gtest/gtest.h>

#include "app/EnvItems.h"
#include "app/Environment.h"
#include "controls/NuvTabCtrl.h"
#include "data/BlockFileReaders.h"
#include "platform/ui/TestInput.h"
#include "tests/frames/reports/ReportFixture.h"

namespace reporttest {
namespace {

// A tab control that answers the key offer of the grids it holds.
class OfferingTab : public CNuvTabCtrl {
public:
    // Stores the key before rewriting it, so offered holds what the grid sent and not what it got
    // back. The new key goes into the sender's record through lParam; a rewriteTo of 0 leaves it
    // alone. With a reply of 0 the grid goes on with the key then in the record.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        static const UINT offer = RegisterWindowMessage("NUV_PARENT_MSG");
        if (message == offer) {
            auto* record = reinterpret_cast<ParentNotifyRecord*>(lParam);
            offered.push_back(record->key);
            if (rewriteTo) record->key = static_cast<int32_t>(rewriteTo);
            return reply;
        }
        return CNuvTabCtrl::WindowProc(message, wParam, lParam);
    }
    LRESULT reply = 0;
    UINT rewriteTo = 0;
    std::vector<int> offered;
};

class ReportKeysTest : public ReportFixture {
protected:
    // List entry 0 belongs to the header row, so stock i sits at row i + 1: Rows(3) puts 600000 to
    // 600002 at rows 1 to 3. The focus goes to row 1 so that the keys have a current stock to act
    // on.
    RecordingTable& Rows(int count) {
        AddShanghai(count);
        RecordingTable& grid = MakeTable({10058, 10047, 10049});
        std::vector<StockInfo*> stocks;
        for (int i = 0; i < count; ++i) stocks.push_back(Stock(0x1101, CString::Formatted("%06d", 600000 + i)));
        ShowStocks(grid, stocks);
        grid.m_focusCell = CellId{1, 2};
        return grid;
    }
    void Key(CWnd& grid, UINT key) { grid.SendMessage(WM_KEYDOWN, key, 1); }
};

TEST_F(ReportKeysTest, EnterAndF5OpenTheFocusRowAsAKeyboardDoubleClick) {
    RecordingTable& grid = Rows(3);
    Key(grid, VK_RETURN);
    Key(grid, VK_F5);
    EXPECT_EQ(grid.doubleClicks, (std::vector<UINT>{13, 116}));
}

TEST_F(ReportKeysTest, ATabParentMaySwallowOrRewriteAKey) {
    AddShanghai(2);
    OfferingTab tab;
    ASSERT_TRUE(tab.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 600, 300}, m_frame, 77));
    RecordingTable grid;
    ASSERT_NE(grid.Create(RECT{0, 0, 500, 227}, &tab, 0), 0u);
    tab.reply = 1;
    Key(grid, VK_RETURN);
    EXPECT_TRUE(grid.doubleClicks.empty());
    tab.reply = 0;
    tab.rewriteTo = VK_RETURN;
    Key(grid, VK_SUBTRACT);
    EXPECT_EQ(tab.offered, (std::vector<int>{VK_RETURN, VK_SUBTRACT}));
    EXPECT_EQ(grid.doubleClicks, (std::vector<UINT>{13}));
    EXPECT_EQ(grid.m_autoScrollMode, -1);  // the minus never reached the grid
    grid.DestroyWindow();
    tab.DestroyWindow();
}

TEST_F(ReportKeysTest, MinusTogglesPageAutoScrollingAndAZeroPeriodFallsBackToOneSecond) {
    RecordingTable& grid = Rows(3);
    EnvOptionItem* option = GetEnvironment()->FindOptionByKey(26165);
    ASSERT_NE(option, nullptr);
    option->value = "0";
    Key(grid, VK_SUBTRACT);
    EXPECT_EQ(grid.m_autoScrollMode, 3);
    EXPECT_EQ(option->value, CString("1"));
    Key(grid, 0xBD);  // the main keyboard's minus
    EXPECT_EQ(grid.m_autoScrollMode, -1);
    option->value = "0";
    EXPECT_EQ(grid.StartAutoScroll(3), 1000u);
    option->value = "5";
    EXPECT_EQ(grid.StartAutoScroll(2), 5000u);
    // Mode 1 stays at 1000 ms although the option now says 5, so the value that gave mode 2 its
    // 5000 ms has no effect here.
    EXPECT_EQ(grid.StartAutoScroll(1), 1000u);
    grid.StartAutoScroll(-1);
}

TEST_F(ReportKeysTest, PagedAutoScrollWrapsAroundTheList) {
    AddShanghai(45);
    RecordingTable& grid = MakeTable({10058, 10047});
    grid.m_pagedRows = TRUE;
    grid.m_pageAreaHeight = 200;
    std::vector<StockInfo*> stocks;
    for (int i = 0; i < 45; ++i) stocks.push_back(Stock(0x1101, CString::Formatted("%06d", 600000 + i)));
    ShowStocks(grid, stocks);
    const int pages = grid.m_pages.GetPageCount();
    // With two pages a step forward and a step back land on the same page; more than two are
    // needed to tell wrapping from stepping the wrong way.
    ASSERT_GT(pages, 2);
    grid.m_pages.m_currentPage = pages - 1;
    grid.m_autoScrollMode = 3;
    grid.SendMessage(WM_TIMER, kReportAutoScrollTimerId, 0);
    EXPECT_EQ(grid.m_pages.m_currentPage, 0);
    EXPECT_EQ(grid.Text(1, 10058), CString("600000"));
    grid.m_autoScrollMode = 2;
    grid.SendMessage(WM_TIMER, kReportAutoScrollTimerId, 0);
    EXPECT_EQ(grid.m_pages.m_currentPage, pages - 1);
}

TEST_F(ReportKeysTest, MoveRowRefusesBadIndexesAndRewritesTheBlockInOneStep) {
    RecordingTable& grid = Rows(3);
    struct Case {
        const char* name;
        int source, target;
    };
    // The list has 4 entries, index 0 being the empty header slot. So 9 and -1 fall outside it,
    // while source 0 is inside but holds no stock to move.
    const Case refused[] = {{"equal", 1, 1}, {"outside", 1, 9}, {"negative", -1, 2}, {"null entry", 0, 2}};
    for (const Case& c : refused) EXPECT_EQ(grid.MoveRow(c.source, c.target, nullptr), 0) << c.name;
    CStockParam param;
    param.Zero();
    param.m_lKind = 0x300;
    param.SetName32("mine");
    grid.StoreStockParam(param);
    EXPECT_EQ(grid.MoveRow(1, 3, nullptr), 1);
    // The stock lands at 2, not 3, because taking it out of row 1 moves the later rows up: the
    // order becomes 600001, 600000, 600002. The block has no header entry, so there the same stock
    // is member 1.
    EXPECT_EQ(grid.m_stockList[2]->GetCode(), CString("600000"));
    std::vector<StockInfo*> members;
    EXPECT_EQ(LoadBlockStocks(&members, "mine"), 3);
    EXPECT_EQ(members[1]->GetCode(), CString("600000"));
}

TEST_F(ReportKeysTest, OpeningABlockRowAsksTheFrameUnlessTheKeyIsF5) {
    std::vector<MarketCodeRecord> blocks = {marketfixtures::MakeCode(0x1401, "880001", "block")};
    marketfixtures::AddMarket(0x1400, blocks);
    RecordingTable& grid = MakeTable({10058, 10047});
    ShowStocks(grid, {Stock(0x1401, "880001")});
    ASSERT_NE(grid.m_stockList[1], nullptr);
    grid.m_focusCell = CellId{1, 1};
    ASSERT_EQ(grid.GetCurrentStockInfo(), grid.m_stockList[1]);
    static const UINT dragData = RegisterWindowMessage("Compile Drag Data");
    auto drags = [&] {
        std::vector<WPARAM> found;
        for (const auto& [message, wParam] : m_frame->received)
            if (message == dragData) found.push_back(wParam);
        return found;
    };
    // The frame's list of messages keeps growing, so F5 is checked while no drag message has come
    // yet; Enter must then add exactly one.
    Key(grid, VK_F5);
    EXPECT_TRUE(drags().empty());
    Key(grid, VK_RETURN);
    EXPECT_EQ(drags(), (std::vector<WPARAM>{4103}));
}

TEST_F(ReportKeysTest, TheTechnicalAnalysisOptionPostsItsCommandAndHeadersOpenNothing) {
    RecordingTable& grid = Rows(2);
    grid.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(30, 5));  // the header row
    ProcessPendingEvents(0);
    EXPECT_EQ(m_frame->m_lastMenuCommand, 0u);
    WriteSetting("FilterMenu.cfg", "[选项]\r\n是否优先打开技术分析图=1\r\n");
    Key(grid, VK_RETURN);
    ProcessPendingEvents(0);
    EXPECT_EQ(m_frame->m_lastMenuCommand, 30012u);
}

TEST_F(ReportKeysTest, RightClicksPickTheHeaderColumnOrAskTheHostForItsMenu) {
    RecordingTable& grid = Rows(2);
    const int codeColumn = grid.FindColumnIndex(10047);
    CRect header;
    ASSERT_TRUE(grid.GetCellRect(0, codeColumn, header));
    grid.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(header.CenterPoint().x, header.CenterPoint().y));
    EXPECT_EQ(grid.m_contextColumn, codeColumn);
    EXPECT_EQ(grid.m_hostMenuRequest.point, CPoint(-1, -1)) << "a header click asks the host nothing";

    // The click is given in grid coordinates, but the host gets a screen point, so the expected
    // point is converted before comparing.
    grid.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(30, 40));
    CPoint expected(30, 40);
    grid.ClientToScreen(&expected);
    EXPECT_EQ(grid.m_hostMenuRequest.point, expected);
    EXPECT_EQ(grid.m_hostMenuRequest.menu, 0u) << "the host's own menu over rows";

    ShowStocks(grid, {});
    grid.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(30, 40));
    EXPECT_EQ(grid.m_hostMenuRequest.menu, 31906u) << "an empty grid offers the way back";
}

}  // namespace
}  // namespace reporttest
