// The grid in its surroundings: the page area that decides the rows per
// page, a header band drawn by the owner, a grid embedded in a page view, and
// the sorted column changing under a sort snapshot.
#include "grid/GridPageHold.h"
#include "pages/ViewCutPage.h"
#include "platform/ui/WaitCursor.h"
#include "tests/grid/PaintGridFixture.h"

using namespace paintgrid;

namespace {

// A paged grid that records the pages it was asked to show and the refreshes.
class PagedGrid : public PaintGrid {
public:
    PagedGrid() { m_pagedRows = TRUE; }
    void ShowRowRange(const GridPageEntry* page) override { shown = *page; }
    void OnVisibleRowsChanged(int, int) override { ++refreshes; }
    GridPageEntry shown;
    int refreshes = 0;
};

// A grid whose owner draws the header band.
class CustomHeaderGrid : public PaintGrid {
public:
    BOOL HasCustomHeader() override { return TRUE; }
    BOOL DrawCustomHeader(CDC*, int left, int top, int right, int bottom, CFont* font) override {
        band = CRect(left, top, right, bottom);
        headerFont = font;
        return drawn;
    }
    CRect band;
    CFont* headerFont = nullptr;
    BOOL drawn = TRUE;
};

// Column objects by index, as report grids keep them.
class ColumnGrid : public PaintGrid {
public:
    CGridColumn* GetColumn(int index) override {
        return index >= 0 && index < static_cast<int>(columns.size()) ? columns[index].get() : nullptr;
    }
};

// Notes whether the wait cursor is up when the header sort is done.
class WaitingGrid : public PaintGrid {
public:
    void OnAfterHeaderSort() override { waitDepth = GetWaitCursorDepth(); }
    int waitDepth = -1;
};

using GridHostingTest = GridPaintingTest;

TEST_F(GridHostingTest, AHeaderSortRunsUnderTheWaitCursor) {
    WaitingGrid grid;
    grid.OnFixedRowClick(CellId{0, 1}, -1);
    EXPECT_EQ(grid.waitDepth, 1);
    EXPECT_EQ(GetWaitCursorDepth(), 0);
}

TEST_F(GridHostingTest, ThePageAreaFollowsTheWindowBelowTheHeader) {
    auto* grid = new PagedGrid;
    m_grid.reset(grid);
    for (int id : {10047, 10049, 10050, 10047}) grid->columns.push_back(std::make_unique<CGridColumn>(id));
    Make(400, 227, 0);  // 200 px below the 27 px header: 10 rows of 20 px
    ASSERT_TRUE(grid->BuildPageTable(45, 1, 0));
    EXPECT_EQ(grid->m_pageAreaHeight, 200);
    EXPECT_EQ(grid->m_pages.GetPageCount(), 5);
    EXPECT_FALSE(grid->UpdatePageArea());  // the same height: nothing changes
    // A lower window pages again and asks for the rows now shown.
    const int before = grid->refreshes;
    grid->MoveWindow(0, 0, 400, 127);
    EXPECT_EQ(grid->m_pageAreaHeight, 100);
    EXPECT_EQ(grid->m_pages.GetPageCount(), 9);
    EXPECT_EQ(grid->shown, (GridPageEntry{1, 5}));
    EXPECT_EQ(grid->refreshes, before + 1);
    // A change of width alone keeps the pages.
    grid->MoveWindow(0, 0, 300, 127);
    EXPECT_FALSE(grid->UpdatePageArea());
    EXPECT_EQ(grid->m_pages.GetPageCount(), 9);
    // While the page holding it keeps its pages (a unit with its linkage
    // dialog open) a new height pages nothing again.
    const GridPageHoldQuery previous = SetGridPageHoldQuery([](const CWnd*) { return true; });
    grid->MoveWindow(0, 0, 300, 227);
    EXPECT_EQ(grid->m_pages.GetPageCount(), 9);
    SetGridPageHoldQuery(previous);
}

TEST_F(GridHostingTest, AGridWithoutAWindowKeepsTheAreaItWasGiven) {
    PagedGrid grid;
    grid.SetRowCount(1);
    grid.SetFixedRowCount(1);
    grid.m_pageAreaHeight = 200;
    ASSERT_TRUE(grid.BuildPageTable(45, 37, 0));
    EXPECT_EQ(grid.m_pageAreaHeight, 200);
    EXPECT_EQ(grid.shown, (GridPageEntry{31, 40}));
}

TEST_F(GridHostingTest, EndOfAScrollBackOnTheFirstPageBuildsThePagesAfresh) {
    auto* grid = new PagedGrid;
    m_grid.reset(grid);
    for (int id : {10047, 10049, 10050, 10047}) grid->columns.push_back(std::make_unique<CGridColumn>(id));
    Make(400, 227, 0);
    ASSERT_TRUE(grid->BuildPageTable(45, 1, 0));
    // Rows passed one by one leave the pages out of step; the first page puts them right.
    bool rebuild = false;
    auto shift = [&] { ASSERT_TRUE(grid->m_pages.ShiftPagesByRow(false, 10, rebuild)); };
    shift();
    const GridPageEntry shifted = *grid->m_pages.GetPage(1);
    ASSERT_NE(shifted, (GridPageEntry{11, 20}));
    grid->m_pages.m_currentPage = 0;
    grid->EndPageScroll(0);
    EXPECT_EQ(*grid->m_pages.GetPage(1), (GridPageEntry{11, 20}));
    EXPECT_EQ(grid->shown, (GridPageEntry{1, 10}));
    // Elsewhere the table stays and the current page is shown.
    shift();
    grid->m_pages.m_currentPage = 3;
    grid->EndPageScroll(3);
    EXPECT_EQ(*grid->m_pages.GetPage(1), shifted);
    EXPECT_EQ(grid->shown, *grid->m_pages.GetPage(3));
}

TEST_F(GridHostingTest, ACustomHeaderReplacesTheHeaderCells) {
    auto* grid = new CustomHeaderGrid;
    m_grid.reset(grid);
    for (int id : {10047, 10049, 10050, 10047}) grid->columns.push_back(std::make_unique<CGridColumn>(id));
    Make(400, 227, 20, 0x2);
    CRecordingDC dc(400, 227);
    grid->DrawCells(&dc, 0, 0);
    // The band spans the area less a pixel each side; no header caption is drawn.
    EXPECT_EQ(grid->band, CRect(1, 0, 399, 26));
    EXPECT_EQ(grid->headerFont, grid->GetFontByKind(0));
    for (const DcRecord& text : DrawnTexts(dc)) EXPECT_NE(text.text, CString("名称"));
    // The header row takes the header font's height plus 5 from now on.
    CFont* old = dc.SelectObject(grid->GetFontByKind(0));
    TEXTMETRIC metrics{};
    dc.GetTextMetrics(&metrics);
    dc.SelectObject(old);
    EXPECT_EQ(grid->GetRowHeight(0), static_cast<int>(metrics.tmHeight) + 5);
    // The first data row gets a line at its top as well as its bottom.
    CRecordingDC next(400, 227);
    grid->DrawCells(&next, 0, 0);
    const int top = grid->GetFixedRowsHeight();
    EXPECT_FALSE(LinesEndingAt(next, 400, top).empty());
    EXPECT_FALSE(LinesEndingAt(next, 400, top + 19).empty());
    // A header painter that draws nothing leaves the height alone.
    grid->drawn = FALSE;
    grid->m_rowHeights[0] = 27;
    grid->DrawCells(&next, 0, 0);
    EXPECT_EQ(grid->GetRowHeight(0), 27);
}

TEST_F(GridHostingTest, AnEmbeddedGridWorksInItsPageViewsContentArea) {
    auto* view = new CViewCutPage;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), m_main, 100));
    ASSERT_NE(m_grid->Create(RECT{0, 0, 200, 100}, view, 0), 0u);
    EXPECT_EQ(m_grid->GetHostPageView(), view);
    EXPECT_EQ(m_grid->GetGridClientRect(), CRect(0, 0, 200, 100));  // not embedded: its own window
    m_grid->m_embedded = 1;
    CRect expected = view->GetContentRect();
    expected.bottom -= 100;
    EXPECT_EQ(m_grid->GetGridClientRect(), expected);
    // Painting and invalidation go to the view.
    CDC* dc = m_grid->GetDrawDC();
    EXPECT_EQ(static_cast<CClientDC*>(dc)->m_hWnd, view->GetSafeHwnd());
    m_grid->ReleaseDC(dc);
    m_grid->SetRowCount(5);
    m_grid->SetFixedRowCount(1);
    view->ValidateRect(nullptr);
    m_grid->ValidateRect(nullptr);
    ASSERT_TRUE(m_grid->InvalidateCell(CellId{2, 1}));
    CRect dirty;
    EXPECT_TRUE(view->GetUpdateRect(&dirty));
    EXPECT_FALSE(m_grid->GetUpdateRect(&dirty));
    // Without a page view around it an embedded grid has no area.
    m_grid->SetParent(m_main);
    EXPECT_EQ(m_grid->GetHostPageView(), nullptr);
    EXPECT_TRUE(m_grid->GetGridClientRect().IsRectEmpty());
    m_grid->DestroyWindow();
    view->DestroyWindow();
}

TEST_F(GridHostingTest, TheSortedColumnMovesWhenItsIdDiffersFromTheSnapshots) {
    auto* grid = new ColumnGrid;
    m_grid.reset(grid);
    for (int id : {10047, 10049, 10050, 10047}) grid->columns.push_back(std::make_unique<CGridColumn>(id));
    EXPECT_FALSE(grid->IsSortColumnMoved());  // no sort
    grid->m_sortColumn = 1;
    grid->m_sortState.m_columnId = 10049;
    EXPECT_FALSE(grid->IsSortColumnMoved());
    grid->m_sortState.m_columnId = 10050;
    EXPECT_TRUE(grid->IsSortColumnMoved());
    grid->m_sortColumn = 9;  // no column object there
    EXPECT_FALSE(grid->IsSortColumnMoved());
    PaintGrid plain;  // the grid keeps no column objects of its own
    plain.m_sortColumn = 1;
    EXPECT_FALSE(plain.IsSortColumnMoved());
}

}  // namespace
