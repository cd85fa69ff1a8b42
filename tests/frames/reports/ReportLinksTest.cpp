#include <gtest/gtest.h>

#include "app/Environment.h"
#include "pages/ViewBlockPage.h"
#include "grid/table/TableBaseWnd.h"
#include "pages/split/VqSplitViewBase.h"
#include "platform/GuiTask.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"
#include "tests/frames/reports/ReportFixture.h"

namespace reporttest {
namespace {

// Page views that keep the stocks they are asked to show.
template <typename Base>
class ShowingPage : public Base {
public:
    int ShowStockRecord(const StockInfo* stock, DWORD flags) override {
        shown.push_back({stock, flags});
        return 1;
    }
    std::vector<std::pair<const StockInfo*, DWORD>> shown;
};
using Page = ShowingPage<CViewCutPage>;

using BlockPage = ShowingPage<CViewBlockPage>;

// A page view that keeps the stock drops it receives.
class DropPage : public CViewCutPage {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != 0x465) return CViewCutPage::WindowProc(message, wParam, lParam);
        struct Record {
            int32_t kind;
            void* source;
            const void* stock;
        };
        const auto* record = reinterpret_cast<const Record*>(lParam);
        drops.push_back({record->kind, record->source, record->stock, reinterpret_cast<HWND>(wParam)});
        return 1;
    }
    struct Drop {
        int32_t kind;
        void* source;
        const void* stock;
        HWND from;
    };
    std::vector<Drop> drops;
};

// The chart object of a page that takes dropped stocks: it keeps the drops.
class DropObject : public CVqDrawObj {
public:
    int OnMessage(WPARAM flags, LPARAM record) override {
        const auto* words = reinterpret_cast<const int32_t*>(record);
        received.push_back({flags, words ? words[0] : -1});
        return 7;
    }
    std::vector<std::pair<WPARAM, int32_t>> received;
};

// A page whose chart host accepts dragged records when told to.
class AcceptingPage : public CViewCutPage {
public:
    void* AcceptPageHook() override { return accepting ? this : nullptr; }
    bool accepting = true;
};

class ReportLinksTest : public ReportFixture {
protected:
    template <typename View>
    View* NewPage(CWnd* parent) {
        auto* view = new View;
        EXPECT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 860, 300), parent, m_nextId++));
        return view;
    }
    // Presses the grid at from, drags the row down and out, and lets go at
    // outside (grid coordinates); the drag runs in the grid's own loop.
    static void DragOut(CVqGridCtrl& grid, CPoint from, CPoint outside) {
        guitask::Post([&grid, from, outside] {
            SimulateMouseMove(&grid, CPoint(from.x, from.y + 20));
            SimulateMouseMove(&grid, outside);
            SimulateMouseUp(&grid, outside);
        });
        SimulateMouseDown(&grid, from);
        ProcessPendingEvents();
    }
    // A table of three Shanghai stocks inside a window, focus on the first row.
    RecordingTable& TableIn(CWnd* parent) {
        AddShanghai(3);
        m_table = std::make_unique<RecordingTable>();
        EXPECT_NE(m_table->Create(RECT{0, 0, 860, 227}, parent, 0), 0u);
        for (int id : {10058, 10047}) m_table->AddColumn(id);
        GridSetup setup;
        setup.rowCount = 1;
        setup.fixedRowCount = 1;
        m_table->SetupGrid(setup);
        ShowStocks(*m_table, {Stock(0x1101, "600000"), Stock(0x1101, "600001"), Stock(0x1101, "600002")});
        m_table->m_focusCell = CellId{1, 1};
        return *m_table;
    }
    UINT m_nextId = 200;
};

TEST_F(ReportLinksTest, ABlockPageShowsTheSelectedStockInItsPartnersAfterEachAnswer) {
    auto* blockPage = NewPage<BlockPage>(m_frame);
    auto* partner = NewPage<Page>(m_frame);
    blockPage->AddLinkedView(partner);
    blockPage->AddLinkedView(blockPage);
    RecordingTable& grid = TableIn(blockPage);
    const StockInfo* first = grid.m_stockList[1];

    // An answer keeps the linked panes on the selected row; each asks for
    // its own data (no batch: the block page has no frame here).
    Deliver(grid, Answer(0x0201, static_cast<BYTE>(NextRequestSerial(0)), grid.GetRequestKey(), {Record(first->m_code)}));
    ASSERT_EQ(partner->shown.size(), 1u);
    EXPECT_EQ(partner->shown[0].first, first);
    EXPECT_EQ(partner->shown[0].second, 1u) << "shown and asked by the pane itself";
    EXPECT_TRUE(blockPage->shown.empty()) << "the block page is no partner of itself";

    // Outside a block page nothing is passed on.
    auto* plain = NewPage<Page>(m_frame);
    RecordingTable& other = TableIn(plain);
    EXPECT_FALSE(other.SyncBlockPage(other.m_stockList[1], TRUE));
}

TEST_F(ReportLinksTest, ALinkedTableListsTheBlockOfTheSelectedEntryOnce) {
    auto* partner = new CTableBaseWnd;
    partner->m_autoDelete = TRUE;
    ASSERT_TRUE(partner->Create(nullptr, RECT{0, 300, 860, 600}, m_frame, 7));
    RecordingTable& grid = TableIn(m_frame);
    grid.m_linkedTable = partner;
    grid.m_focusCell = CellId{2, 1};

    EXPECT_TRUE(grid.SyncLinkedSelection(TRUE));
    ASSERT_NE(partner->GetCurrentReportTab(), nullptr);
    const CStockParam& shown = *partner->GetCurrentReportTab();
    EXPECT_EQ(shown.m_lId, 272);
    // A block list: 0x200, or 0x300 once its first request went out.
    EXPECT_TRUE(shown.m_lKind == 0x200 || shown.m_lKind == 0x300) << shown.m_lKind;
    EXPECT_EQ(shown.GetName32(), grid.m_stockList[2]->GetName().Left(8));
    ASSERT_NE(partner->GetGrid(), nullptr);
    // The same block again changes nothing when only a change counts.
    EXPECT_FALSE(grid.SyncLinkedSelection(TRUE));
    EXPECT_TRUE(grid.SyncLinkedSelection(FALSE));
    // A double click that passed the selection on opens nothing more.
    grid.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(30, 50));
    EXPECT_TRUE(m_frame->received.empty());
}

TEST_F(ReportLinksTest, SplitPagesAreFoundAboveTheGridAndBecomeItsHost) {
    auto* split = NewPage<CVqSplitViewBase>(m_frame);
    auto* pane = NewPage<Page>(split);
    RecordingTable& grid = TableIn(pane);
    grid.m_hostWindow = nullptr;
    EXPECT_EQ(grid.GetHostView(), pane);
    EXPECT_TRUE(grid.IsInSplitPage());
    EXPECT_EQ(grid.m_hostWindow, pane);
    // A right click makes the grid's page the frame's selected pane.
    grid.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(30, 40));
    EXPECT_EQ(m_frame->m_pSelectedPane, pane);

    // A page outside any split page, and a host window that is no page.
    auto* lone = NewPage<Page>(m_frame);
    RecordingTable& other = TableIn(lone);
    other.m_hostWindow = nullptr;
    EXPECT_FALSE(other.IsInSplitPage());
    EXPECT_EQ(other.m_hostWindow, nullptr);
}

TEST_F(ReportLinksTest, APageWithTheSplitFlagHandsTheStockToItsFrame) {
    auto* page = NewPage<Page>(m_frame);
    page->SetHostFlag(kHostSplitPage, FALSE);
    RecordingTable& grid = TableIn(page);
    const StockInfo* stock = grid.m_stockList[1];
    EXPECT_EQ(CVqGridTable::OpenStockFromList(stock, &grid, page, 13), nullptr);
    ASSERT_EQ(page->shown.size(), 1u);
    EXPECT_EQ(page->shown[0].first, stock);
    EXPECT_NE(page->shown[0].second & 0xFFFF, 0u) << "the page asks for the stock's data";
}

TEST_F(ReportLinksTest, AnOpenedPageTakesTheStockAndStepsThroughTheRows) {
    RecordingTable& grid = TableIn(m_frame);
    auto* page = NewPage<Page>(m_frame);
    m_frame->SetActiveView(page);
    std::vector<const StockInfo*> rows;
    grid.CollectRowStocks(rows);
    ASSERT_EQ(rows.size(), 4u);
    ASSERT_EQ(rows[0], nullptr) << "the header row";
    EXPECT_TRUE(CVqGridTable::ShowStockWithRows(m_frame, rows[2], rows));
    ASSERT_EQ(page->shown.size(), 1u);
    EXPECT_EQ(page->shown[0].first, rows[2]);
    EXPECT_EQ(page->GetSteppingList(), (std::vector<StockInfo*>{grid.m_stockList[1], grid.m_stockList[2],
                                                                grid.m_stockList[3]}));
    // A frame whose command page is no page view takes nothing.
    m_frame->SetActiveView(nullptr);
    m_frame->m_hCurrentPage = nullptr;
    EXPECT_FALSE(CVqGridTable::ShowStockWithRows(m_frame, rows[2], rows));
}

TEST_F(ReportLinksTest, ARowDraggedOutOfTheGridIsDroppedOnItsPageView) {
    auto* page = NewPage<DropPage>(m_frame);
    RecordingTable& grid = TableIn(page);
    grid.SetFixedColumnCount(2);
    const int name = grid.FindColumnIndex(10047);
    ASSERT_GE(name, 0);
    CRect cell;
    ASSERT_TRUE(grid.GetCellRect(2, name, cell));
    const CPoint from = cell.CenterPoint();
    DragOut(grid, from, CPoint(from.x, 260));  // below the grid, inside the page
    ASSERT_EQ(page->drops.size(), 1u);
    EXPECT_EQ(page->drops[0].kind, 1);
    EXPECT_EQ(page->drops[0].source, static_cast<CVqGridCtrl*>(&grid));
    EXPECT_EQ(page->drops[0].from, grid.GetSafeHwnd());
    const auto* stock = static_cast<const StockInfoRecord*>(page->drops[0].stock);
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->m_code.GetCode(), grid.m_stockList[2]->GetCode());

    // A grid outside any page view has no receiver.
    RecordingTable& lone = TableIn(m_frame);
    EXPECT_FALSE(lone.FindDropReceiver());
    EXPECT_EQ(lone.FindDropReceiverView(), nullptr);
}

TEST_F(ReportLinksTest, AStockDroppedOutOfTheGridReachesTheCurrentObjectOfTheAcceptingPageUnderTheCursor) {
    auto* host = NewPage<CViewCutPage>(m_frame);
    auto* target = NewPage<AcceptingPage>(m_frame);
    target->MoveWindow(0, 300, 860, 300);
    DropObject object;
    target->m_pCurrentCut = &object;
    struct Detach {
        AcceptingPage* page;
        ~Detach() { page->m_pCurrentCut = nullptr; }
    } detach{target};
    m_frame->m_hCurrentPage = target->GetSafeHwnd();
    RecordingTable& grid = TableIn(host);
    grid.SetFixedColumnCount(2);
    CRect cell;
    ASSERT_TRUE(grid.GetCellRect(2, grid.FindColumnIndex(10047), cell));
    const CPoint from = cell.CenterPoint();
    const CPoint outside(from.x, 400);  // below the grid, over the target page
    DragOut(grid, from, outside);
    ASSERT_EQ(object.received.size(), 1u);
    EXPECT_EQ(object.received[0].first, reinterpret_cast<WPARAM>(grid.GetSafeHwnd()));
    EXPECT_EQ(object.received[0].second, 1) << "the grid's stock record";

    // A page that does not accept the record gets nothing.
    target->accepting = false;
    DragOut(grid, from, outside);
    EXPECT_EQ(object.received.size(), 1u);
}

}  // namespace
}  // namespace reporttest
