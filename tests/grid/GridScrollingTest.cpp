#include <set>

#include "controls/SkinScrollBar.h"
#include "grid/GridOwnScrollBars.h"
#include "grid/GridScrollBarSource.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/TestInput.h"
#include "tests/grid/PaintGridFixture.h"

using namespace paintgrid;

namespace {

class GridScrollingTest : public GridPaintingTest {
protected:
    // A scroll message as the grid's own bar sends it.
    void BarScroll(UINT message, UINT code) {
        if (!m_bar.GetSafeHwnd()) {
            ASSERT_TRUE(m_bar.Create(SBS_VERT | WS_CHILD, RECT{0, 0, 16, 100}, m_main, 1));
        }
        m_grid->SendMessage(message, code, reinterpret_cast<LPARAM>(m_bar.GetSafeHwnd()));
    }
    void TearDown() override {
        if (m_bar.GetSafeHwnd()) m_bar.DestroyWindow();
        GridPaintingTest::TearDown();
    }
    CScrollBar m_bar;
    void Drag(int bar, int track) {
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, track};
        ::SetScrollInfo(m_grid->GetSafeHwnd(), bar, &info, FALSE);
    }
    int Top() { return m_grid->GetTopLeftNonFixedCell().row; }
};

TEST_F(GridScrollingTest, RangesFollowTheScrollableRowsAndColumns) {
    // 227 px: a 27 px header and 200 px for 10 rows; 4 columns of 100 px, one fixed.
    Make(400, 227, 25);
    m_grid->ResetScrollBars();
    EXPECT_EQ(m_grid->m_vertScrollRange, 25 * 20 - 1);
    EXPECT_EQ(m_grid->m_horzScrollRange, 300 - 1);
    const HWND window = m_grid->GetSafeHwnd();
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(::GetScrollInfo(window, SB_VERT, &info));
    EXPECT_EQ(info.nPage, 200u);
    EXPECT_TRUE(IsWindowScrollBarEnabled(window, SB_VERT));
    // Rows that fit: no vertical range, the bar disabled rather than hidden.
    m_grid->SetRowCount(6);
    EXPECT_EQ(m_grid->m_vertScrollRange, 0);
    EXPECT_TRUE(IsWindowScrollBarShown(window, SB_VERT));
    EXPECT_FALSE(IsWindowScrollBarEnabled(window, SB_VERT));
}

TEST_F(GridScrollingTest, BarMessagesMoveTheViewAndTheFocusRow) {
    Make(400, 227, 25, 0x8, true);
    m_grid->m_focusCell = CellId{3, 1};
    struct Step {
        UINT code;
        int track;
        int top, focus;
    } steps[] = {
        {SB_LINEDOWN, 0, 2, 4},   {SB_LINEDOWN, 0, 3, 5},  {SB_LINEUP, 0, 2, 4},
        {SB_PAGEDOWN, 0, 12, 14}, {SB_PAGEDOWN, 0, 16, 18},  // at most the range: the last row shows
        {SB_PAGEDOWN, 0, 16, 1},                             // the view did not move: the first row
        {SB_TOP, 0, 1, 1},                                   // up 15 rows from row 1: not above the first
        {SB_THUMBPOSITION, 7 * 20, 8, 8},                    // a jump down by 7
        {SB_TOP, 0, 1, 1},
        {SB_LINEUP, 0, 1, 25},                               // an upward move that moved nothing: the last row
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.code << " " << step.track);
        if (step.code == SB_THUMBPOSITION) Drag(SB_VERT, step.track);
        BarScroll(WM_VSCROLL, step.code);
        EXPECT_EQ(Top(), step.top);
        EXPECT_EQ(m_grid->m_focusCell.row, step.focus);
    }
    // The focus row is the highlighted selection.
    EXPECT_EQ(m_grid->GetItemState(25, 1), static_cast<UINT>(GVIS_SELECTED | GVIS_HIGHLIGHTED));
    EXPECT_EQ(m_grid->GetItemState(1, 1), 0u);
}

TEST_F(GridScrollingTest, PositionsBeyondSixteenBits) {
    Make(400, 227, 100000);
    m_grid->ResetScrollBars();
    Drag(SB_VERT, 75000 * 20);
    m_grid->SendMessage(WM_VSCROLL, SB_THUMBPOSITION, 0);
    EXPECT_EQ(Top(), 75001);
    m_grid->SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(m_grid->GetVisibleCellRange().maxRow, 100000);
}

// A grid outside a quote-table window paints its own bars while they have
// something to scroll; the cells leave them room, and a press on the track
// below the thumb pages down.
TEST_F(GridScrollingTest, OwnBarsArePaintedWhileThereIsSomethingToScroll) {
    m_ownBars = true;
    Make(400, 227, 25);  // four columns of 100 px fill the width
    m_grid->ResetScrollBars();
    const CGridOwnScrollBars* own = m_grid->GetOwnScrollBars();
    ASSERT_NE(own, nullptr);
    CSkinScrollBarEx* vert = own->Shown(SB_VERT);
    ASSERT_NE(vert, nullptr);
    const int cell = vert->CellSize();
    EXPECT_EQ(cell, 13);
    // With the vertical bar the columns no longer fit: the horizontal one too.
    ASSERT_NE(own->Shown(SB_HORZ), nullptr);
    CRect at;
    vert->GetWindowRect(&at);
    m_grid->ScreenToClient(&at);
    EXPECT_EQ(at, CRect(400 - cell, 0, 400, 227 - cell));
    EXPECT_EQ(m_grid->GetGridClientRect(), CRect(0, 0, 400 - cell, 227 - cell));
    EXPECT_EQ(vert->ScrollState().nMax, 25 * 20 - 1);
    EXPECT_EQ(vert->ScrollState().nPage, static_cast<UINT>(227 - cell - 27));

    // Painted: arrows, thumb and track down the bar's middle.
    const ImageData picture = RenderWindowToImage(m_grid.get());
    ASSERT_FALSE(picture.IsNull());
    std::set<COLORREF> colours;
    for (int y = 0; y < 227 - cell; ++y) colours.insert(picture.ColorAt(400 - cell / 2, y));
    EXPECT_GE(colours.size(), 3u);

    const int top = Top();
    SimulateClick(vert, CPoint(cell / 2, 227 - cell - 20));
    EXPECT_GT(Top(), top);
    EXPECT_EQ(vert->ScrollState().nPos, m_grid->GetScrollPos32(SB_VERT));

    // Rows and columns that fit: no bars, the whole client for the cells.
    m_grid->SetRowCount(6);
    m_grid->SetColumnCount(3);
    m_grid->ResetScrollBars();
    EXPECT_EQ(own->Shown(SB_VERT), nullptr);
    EXPECT_EQ(own->Shown(SB_HORZ), nullptr);
    EXPECT_EQ(m_grid->GetGridClientRect(), CRect(0, 0, 400, 227));
}

TEST_F(GridScrollingTest, ColumnsScrollByTheirWidths) {
    Make(400, 227, 5);
    m_grid->SetColumnCount(8);
    for (size_t column = 0; column < 8; ++column) m_grid->m_columnWidths[column] = 100;
    m_grid->ResetScrollBars();
    m_grid->SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
    EXPECT_EQ(m_grid->GetTopLeftNonFixedCell().col, 2);
    m_grid->SendMessage(WM_HSCROLL, SB_RIGHT, 0);
    EXPECT_EQ(m_grid->GetTopLeftNonFixedCell().col, 5);  // 700 - 300 shown: 4 columns out
    m_grid->SendMessage(WM_HSCROLL, SB_LINELEFT, 0);
    EXPECT_EQ(m_grid->GetTopLeftNonFixedCell().col, 4);
    m_grid->SendMessage(WM_HSCROLL, SB_LEFT, 0);
    EXPECT_EQ(m_grid->GetTopLeftNonFixedCell().col, 1);
    // Scrolling a cell into view, and a row to a given place.
    m_grid->EnsureRangeVisible(3, 6);
    EXPECT_GE(m_grid->GetVisibleCellRange().maxCol, 6);
    m_grid->SetRowCount(41);
    m_grid->ScrollToRow(20, 2);
    EXPECT_EQ(Top(), 18);
}

// A column that would be cut at the right edge is not shown; scrolled to
// the end, the last columns come in whole.
TEST_F(GridScrollingTest, AColumnThatDoesNotFitWaitsWholeForTheScrollBar) {
    Make(400, 227, 5);
    m_grid->SetColumnCount(7);
    for (size_t column = 1; column < 7; ++column) m_grid->m_columnWidths[column] = 130;
    m_grid->ResetScrollBars();
    const int fixed = m_grid->GetFixedColumnsWidth();
    const int edge = m_grid->GetGridClientRect().right;
    ASSERT_GT(edge, fixed + 130);
    auto shownRight = [&] {
        CRect used;
        m_grid->GetVisibleCellRange(&used);
        return used.right;
    };
    auto wholeColumnsEnd = [&] {
        const CellRange range = m_grid->GetVisibleCellRange();
        int right = fixed;
        for (int column = range.minCol; column <= range.maxCol; ++column) right += m_grid->GetColumnWidth(column);
        return right;
    };
    // Only the columns of 130 that fit beside the fixed one.
    EXPECT_EQ(m_grid->GetVisibleCellRange().maxCol, (edge - fixed) / 130);
    EXPECT_LE(wholeColumnsEnd(), edge);
    EXPECT_EQ(shownRight(), wholeColumnsEnd());
    for (UINT code : {UINT{SB_LINERIGHT}, UINT{SB_PAGERIGHT}, UINT{SB_RIGHT}}) {
        m_grid->SendMessage(WM_HSCROLL, code, 0);
        EXPECT_LE(wholeColumnsEnd(), edge) << code;
    }
    EXPECT_EQ(m_grid->GetVisibleCellRange().maxCol, 6) << "the last column is reached";
}

TEST_F(GridScrollingTest, PagedBarsCountPages) {
    Make(400, 227, 20);
    m_grid->m_pagedRows = TRUE;
    m_grid->m_pageAreaHeight = 200;
    ASSERT_TRUE(m_grid->BuildPageTable(45, 1, 0));  // pages (1,10) ... (41,45)
    EXPECT_EQ(m_grid->m_vertScrollRange, 5);
    // A thumb past the range shows the page at the range less one.
    Drag(SB_VERT, 9);
    m_grid->SendMessage(WM_VSCROLL, SB_THUMBPOSITION, 0);
    EXPECT_EQ(m_grid->m_pages.m_currentPage, 4);
    // On the last page Page Down does nothing; Top goes back to page 0.
    m_grid->SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(m_grid->m_pages.m_currentPage, 4);
    m_grid->SendMessage(WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(m_grid->m_pages.m_currentPage, 0);
    EXPECT_EQ(m_grid->GetScrollPos32(SB_VERT), 0);  // paged: no pixel position
    EXPECT_EQ(m_grid->GetTopLeftNonFixedCell().row, 1);
}

// A window carrying its grid's scroll bars, as the quote-table window does.
class BarHost : public CWnd, public IGridScrollBarSource {
public:
    CScrollBar* GetScrollBarFor(int selector, CVqGridCtrl*) override {
        return selector == 0 ? &horz : selector == 1 ? &vert : nullptr;
    }
    void RecalcLayout() override { ++layouts; }
    CScrollBar horz;
    CScrollBar vert;
    int layouts = 0;
};

class ExternalBarsTest : public GridScrollingTest {
protected:
    void SetUp() override {
        GridScrollingTest::SetUp();
        ASSERT_TRUE(m_host.Create(nullptr, "table", WS_CHILD | WS_VISIBLE, RECT{0, 0, 420, 260}, m_main, 101));
        ASSERT_TRUE(m_host.horz.Create(SBS_HORZ | WS_CHILD, RECT{0, 244, 400, 260}, &m_host, 257));
        ASSERT_TRUE(m_host.vert.Create(SBS_VERT | WS_CHILD, RECT{404, 0, 420, 244}, &m_host, 258));
        ASSERT_NE(m_grid->Create(RECT{0, 0, 400, 227}, &m_host, 0), 0u);
        m_grid->SetRowCount(0);
        m_grid->m_virtualRows = TRUE;
        m_grid->SetRowCount(41);
        m_grid->SetFixedRowCount(1);
        m_grid->m_rowHeights[0] = 27;
        for (int column = 0; column < 4; ++column) m_grid->m_columnWidths[static_cast<size_t>(column)] = 150;
    }
    void TearDown() override {
        m_grid->DestroyWindow();
        m_host.DestroyWindow();
        GridScrollingTest::TearDown();
    }
    static SCROLLINFO Info(CScrollBar& bar) {
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        bar.GetScrollInfo(&info, SIF_ALL);
        return info;
    }
    BarHost m_host;
};

TEST_F(ExternalBarsTest, TheHostsBarsCarryRangesAndPositions) {
    m_grid->ResetScrollBars();
    // 40 rows of 20 px in 200 px; three scrollable columns of 150 px in 250 px.
    EXPECT_EQ(Info(m_host.vert).nMax, 799);
    EXPECT_EQ(Info(m_host.vert).nPage, 200u);
    EXPECT_EQ(Info(m_host.horz).nMax, 449);
    EXPECT_EQ(m_grid->GetExternalVertScrollBar(), &m_host.vert);
    SCROLLINFO info{};
    ASSERT_TRUE(m_grid->GetVertScrollInfo(info));
    EXPECT_EQ(info.nMax, 799);
    EXPECT_EQ(info.nPage, 200u);
    // Positions are set on and read from the host's bar.
    ASSERT_TRUE(m_grid->SetScrollPos32(SB_VERT, 100));
    EXPECT_EQ(m_host.vert.GetScrollPos(), 100);
    m_host.vert.SetScrollPos(60);
    EXPECT_EQ(m_grid->GetScrollPos32(SB_VERT), 60);
    EXPECT_EQ(m_grid->GetTopLeftNonFixedCell().row, 4);
    // The host's bar reports to the grid: a line down moves the view a row.
    m_grid->SendMessage(WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(m_host.vert.GetSafeHwnd()));
    EXPECT_EQ(m_grid->GetScrollPos32(SB_VERT), 80);
}

TEST_F(ExternalBarsTest, PagedGridsCountPagesOnTheHostsBarAlone) {
    m_grid->m_pagedRows = TRUE;
    m_host.vert.SetScrollPos(0);
    ASSERT_TRUE(m_grid->BuildPageTable(45, 1, 0));  // 10 rows a page: 5 pages
    EXPECT_EQ(Info(m_host.vert).nMax, 5);
    EXPECT_EQ(Info(m_host.vert).nPage, 1u);
    EXPECT_EQ(m_host.layouts, 1);
    EXPECT_EQ(Info(m_host.horz).nPos, 0);
    m_grid->SetScrollPos32(SB_VERT, 3);
    EXPECT_EQ(m_host.vert.GetScrollPos(), 3);
    EXPECT_EQ(::GetScrollPos(m_grid->GetSafeHwnd(), SB_VERT), 0);
    // Building again puts the host's bar back to the first page.
    ASSERT_TRUE(m_grid->BuildPageTable(45, 1, 0x1000000));
    EXPECT_EQ(m_host.vert.GetScrollPos(), 0);
    EXPECT_EQ(m_host.layouts, 2);
}

}  // namespace
