/*
 * Drives a grid control under a plain host window and checks its state after creation, layout, row
 * removal, column and item edits, sorting, paging and pasting. The grid subclass keeps one object
 * per column inserted by id and stores its pointer as the param of that column's header cell, so
 * lookups by id walk row 0. The host window must exist before a grid is made. The tests then call
 * the grid's methods and handlers directly and read its members, instead of waiting for user input
 * or timers.
 */
#include <memory>

#include "grid/GridColumn.h"
#include "grid/VqGridCtrl.h"
#include "platform/ui/Dc.h"
#include "tests/grid/CatalogueFixture.h"

namespace {

// Plays a report grid: column objects as header params, found by id.
class ReportLikeGrid : public CVqGridCtrl {
public:
    // The tests own their grids through unique_ptr, so automatic deletion is turned off to keep a
    // single owner.
    explicit ReportLikeGrid(int rows) : CVqGridCtrl(rows, 0, 1, 0) { m_autoDelete = 0; }
    // Deletes from the list and not through the header params: a copied column carries the same
    // param as its source, so walking the columns would delete one object twice.
    ~ReportLikeGrid() override {
        for (auto& column : m_columns) delete column;
    }
    // Searches the header params from the left. A column inserted by heading has no object and is
    // skipped; when copies share an object, the leftmost one is returned.
    int GetColumnIndexById(int id) override {
        for (int column = 0; column < GetColumnCount(); ++column)
            if (Column(column) && Column(column)->m_id == id) return column;
        return -1;
    }
    // The result only tells found from not found: it is the grid itself, not the object of the
    // column.
    CWnd* GetColumnById(int id) override { return GetColumnIndexById(id) >= 0 ? this : nullptr; }
    // The list owns the object and the header cell only borrows the pointer. The header cell must
    // already exist at this index, because the param is stored in it.
    void OnColumnInserted(int id, int column) override {
        auto* object = new CGridColumn(id);
        m_columns.push_back(object);
        SetItemParam(0, column, reinterpret_cast<LPARAM>(object));
    }
    int GetGridLineOptionId() override { return m_lineOption; }
    CGridColumn* Column(int column) { return reinterpret_cast<CGridColumn*>(GetCellParam(0, column)); }
    // Keeps the requested page for the paging test to compare, in place of moving any rows.
    void ShowRowRange(const GridPageEntry* page) override { shown = *page; }

    std::vector<CGridColumn*> m_columns;
    // Key of the environment option that chooses the grid lines; the line test sets it to 26188
    // after the grid is made.
    int m_lineOption = 0;
    GridPageEntry shown;
};

class VqGridCtrlTest : public CatalogueFixture {
protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr));
    }
    void TearDown() override {
        m_host.DestroyWindow();
        CatalogueFixture::TearDown();
    }
    std::unique_ptr<ReportLikeGrid> MakeGrid(int rows) {
        auto grid = std::make_unique<ReportLikeGrid>(rows);
        // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
        // function that returns the grid.
        EXPECT_NE(grid->Create(RECT{0, 0, 500, 300}, &m_host, 0), 0u);
        return grid;
    }
    CWnd m_host;
};

TEST_F(VqGridCtrlTest, CreationTakesProfileDefaultsAndConsecutiveIds) {
    auto first = MakeGrid(3);
    auto second = MakeGrid(3);
    // Grids number themselves from a shared counter. Earlier tests in the same process may have
    // advanced it, so the first id is checked against a lower bound and not a fixed number.
    EXPECT_EQ(second->GetDlgCtrlID(), first->GetDlgCtrlID() + 1);
    EXPECT_GE(first->GetDlgCtrlID(), 1002);
    EXPECT_EQ(first->m_defaultRowHeight, 20);
    EXPECT_EQ(first->m_defaultColumnWidth, 49);
    EXPECT_EQ(first->m_headerHeight, 27);
    EXPECT_EQ(first->m_style & 0x400F, 0x1u);  // one line bit, 0x4000 cleared
    EXPECT_EQ(first->m_rowHeights, (std::vector<UINT>{20, 20, 20}));
}

TEST_F(VqGridCtrlTest, NonPositiveProfileHeightsKeepTheDefaults) {
    // The valid width of 60 replaces the default 49, which proves that the section was read; -4
    // and 0 for the two heights are ignored, leaving 20 and 27.
    WriteSetting("CorvelStar.ini", "[system]\r\n表格行高度=-4\r\n表格列宽度=60\r\n表格头高度=0\r\n");
    auto grid = MakeGrid(2);
    EXPECT_EQ(grid->m_defaultRowHeight, 20);
    EXPECT_EQ(grid->m_defaultColumnWidth, 60);
    EXPECT_EQ(grid->m_headerHeight, 27);
}

// The number before the comma selects the bit: 1 gives 0x2, 2 gives 0x4 and 3 gives 0x8. The texts
// with 0 or 4 and the empty text give 0x1.
TEST_F(VqGridCtrlTest, GridLineOptionChoosesTheLineBit) {
    const std::pair<const char*, UINT> cases[] = {
        {"3,纵横表格线", 0x8}, {"1,横向表格线", 0x2}, {"2,纵向", 0x4}, {"0,无", 0x1}, {"", 0x1}, {"4,无表格线", 0x1},
    };
    auto grid = MakeGrid(2);
    grid->m_lineOption = 26188;
    EnvOptionItem* option = GetEnvironment()->FindOptionByKey(26188);
    ASSERT_NE(option, nullptr);
    // The option belongs to the shared environment, so its value is saved here and put back at the
    // end for later tests.
    const CString saved = option->value;
    for (auto [text, bit] : cases) {
        option->value = text;
        // The style follows the option only when the layout is refreshed; changing the option's
        // text alone does not touch the grid.
        grid->RefreshLayout(TRUE);
        EXPECT_EQ(grid->m_style & 0x400F, bit) << text;
    }
    // With two page blocks the same option text that gave 0x8 above leaves the grid at 0x1.
    grid->m_pages.m_blockCount = 2;
    option->value = "3,纵横表格线";
    grid->RefreshLayout(TRUE);
    EXPECT_EQ(grid->m_style & 0x400F, 0x1u);
    option->value = saved;
}

TEST_F(VqGridCtrlTest, RemovedRowsLiveUntilTheRemovalTimerOrTheNextReduction) {
    auto grid = MakeGrid(100);
    grid->SetColumnCount(2);
    // Both pointers are taken before the reductions, so the writes below reach rows that have
    // already left the grid.
    CGridRow* row50 = grid->GetRow(50);
    CGridRow* row7 = grid->GetRow(7);
    grid->SetRowCount(10);
    EXPECT_NE(grid->m_rowRemovalTimer, 0u);
    // The pending range is half open: going from 100 rows to 10 leaves rows 10 to 99 waiting, with
    // First 10 and End 100.
    EXPECT_EQ(grid->m_pendingRows.First(), 10);
    EXPECT_EQ(grid->m_pendingRows.End(), 100);
    row50->cells[0]->text = "still alive";  // ASan: not freed yet
    grid->SetRowCount(5);                  // frees 10-99 now, keeps 5-9
    EXPECT_EQ(grid->m_pendingRows.First(), 5);
    EXPECT_EQ(grid->m_pendingRows.End(), 10);
    // Row 7 left with the second reduction and lies in the pending range 5 to 9, so its cells
    // still exist.
    row7->cells[1]->text = "alive";
    const UINT_PTR timer = grid->m_rowRemovalTimer;
    grid->SetRowCount(5);  // the same count restarts nothing
    EXPECT_EQ(grid->m_rowRemovalTimer, timer);
    // Delivers the timer message at once instead of waiting. Afterwards the pending range is empty
    // and row7 must not be used any more.
    grid->SendMessage(WM_TIMER, kRowRemovalTimerId);
    EXPECT_EQ(grid->m_rowRemovalTimer, 0u);
    EXPECT_EQ(grid->m_pendingRows.End(), 0);
}

TEST_F(VqGridCtrlTest, ColumnsByHeadingAndCopiesOfColumns) {
    auto grid = MakeGrid(3);
    // A position of -1 appends; the return value is the new column's index, 0 for the first one.
    ASSERT_EQ(grid->InsertColumnById(10049, -1), 0);
    grid->SetItemText(2, 0, "9.99");
    grid->SetItemState(2, 0, GVIS_READONLY);
    grid->SetFocusCell(2, 0);

    // The grid has one column, so position 1 is refused although it is just past the end;
    // appending needs -1.
    EXPECT_EQ(grid->InsertColumn("名称", DT_LEFT, 1), -1);  // not below the column count
    ASSERT_EQ(grid->InsertColumn("名称", DT_LEFT, 0), 0);
    EXPECT_EQ(grid->GetColumnCount(), 2);
    EXPECT_EQ(grid->GetItemText(0, 0), "名称");
    EXPECT_EQ(grid->GetItemText(0, 1), "现价");
    EXPECT_EQ(grid->m_columnWidths[0], static_cast<UINT>(grid->GetTextExtent(0, 0, CString("名称")).cx));
    EXPECT_GT(grid->m_columnWidths[0], 0u);
    // A new column must bring a cell for each existing row, the header included.
    for (int row = 0; row < 3; ++row) EXPECT_NE(grid->GetCell(row, 0), nullptr) << row;
    EXPECT_EQ(grid->GetFocusCell(), (CellId{2, 1}));  // the focus stays on its cell

    // A copy before its source: the source's width and cells, the source itself unchanged.
    ASSERT_EQ(grid->InsertColumnCopy(1, 0, TRUE), 0);
    // Inserting at 0 moved the source from index 1 to 2, so the copy at 0 is compared with column
    // 2 below.
    EXPECT_EQ(grid->GetColumnCount(), 3);
    EXPECT_EQ(grid->m_columnWidths[0], grid->m_columnWidths[2]);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(grid->GetItemText(row, 0), grid->GetItemText(row, 2)) << row;
        EXPECT_EQ(grid->GetItemState(row, 0), grid->GetItemState(row, 2)) << row;
        EXPECT_EQ(grid->GetCellParam(row, 0), grid->GetCellParam(row, 2)) << row;
    }
    EXPECT_EQ(grid->GetItemText(2, 0), "9.99");
    EXPECT_EQ(grid->GetItemState(2, 0), static_cast<UINT>(GVIS_READONLY));
    // The columns are 0 to 2, so 3 fails as a source here and as a target in the next call;
    // neither call may change the count.
    EXPECT_EQ(grid->InsertColumnCopy(3, -1, TRUE), -1);  // no such source
    EXPECT_EQ(grid->InsertColumnCopy(0, 3, TRUE), -1);   // not below the column count
    EXPECT_EQ(grid->GetColumnCount(), 3);

    // Formats go to the column object: the header's own, the rows' shared one.
    const UINT header = *static_cast<UINT*>(grid->GetItemFormat(0, 2));
    EXPECT_TRUE(grid->SetItemFormat(0, 2, DT_CENTER));
    EXPECT_EQ(*static_cast<UINT*>(grid->GetItemFormat(0, 2)), static_cast<UINT>(DT_CENTER));
    grid->SetItemFormat(0, 2, header);
    // Column 1 is the one inserted by heading, so its header has no param to take a format.
    EXPECT_FALSE(grid->SetItemFormat(1, 1, DT_CENTER));  // no column object
}

TEST_F(VqGridCtrlTest, RowsColumnsAndItems) {
    auto grid = MakeGrid(3);
    // Row 3 is just past the three existing rows and is refused, while -1 appends and returns the
    // new index 3.
    EXPECT_EQ(grid->InsertRow("x", 3), -1);
    EXPECT_EQ(grid->InsertRow("tail", -1), 3);
    EXPECT_EQ(grid->GetColumnCount(), 1);  // a row needs a column
    EXPECT_EQ(grid->GetItemText(3, 0), "tail");
    EXPECT_EQ(grid->InsertColumnById(10049, -1), 1);
    // An id that is already present gives -2, distinct from the -1 of a bad position, and adds no
    // column.
    EXPECT_EQ(grid->InsertColumnById(10049, -1), -2);
    EXPECT_EQ(grid->GetColumnCount(), 2);
    EXPECT_EQ(grid->GetItemText(0, 1), "现价");  // the header shows the caption
    EXPECT_EQ(grid->m_columnWidths[1], static_cast<UINT>(grid->MeasureColumnWidth(10049)));

    grid->SetItemText(2, 1, "1.00");
    GridItem item;
    item.row = 2;
    item.column = 1;
    UINT textOnly = GVIF_TEXT;
    // The item holds a pointer to its mask, so textOnly must stay alive until the SetItem calls
    // are done.
    item.mask = &textOnly;
    item.text = "2.00";
    EXPECT_TRUE(grid->SetItem(item));
    // A cell keeps two texts: SetItemText filled the one GetCellText reads, SetItem the other, and
    // GetItemText prefers the latter.
    EXPECT_EQ(grid->GetItemText(2, 1), "2.00");
    EXPECT_EQ(grid->GetCellText(2, 1), "1.00");  // the second text stays
    item.row = 9;
    EXPECT_FALSE(grid->SetItem(item));

    EXPECT_EQ(*grid->GetItemBkColour(2, 1), 0xFF000000u);  // data cells: default colour
    EXPECT_EQ(grid->GetItemBkColour(0, 1), grid->Column(1)->backColor);
    // Cells of one column differ in format by row: the data row uses 0x26, the header 21.
    EXPECT_EQ(*static_cast<UINT*>(grid->GetItemFormat(2, 1)), 0x26u);
    EXPECT_EQ(*static_cast<UINT*>(grid->GetItemFormat(0, 1)), 21u);

    grid->SetFixedRowCount(6);  // raises the row count first
    EXPECT_EQ(grid->GetRowCount(), 6);
    EXPECT_TRUE(grid->DeleteAllItems(FALSE));
    EXPECT_EQ(grid->GetRowCount(), 0);
    EXPECT_EQ(grid->GetCell(0, 0), nullptr);
}

TEST_F(VqGridCtrlTest, HeaderSortsOrderRowsAndKeepTheFocusCell) {
    auto grid = MakeGrid(1);
    grid->InsertColumnById(10047, -1);
    grid->InsertColumnById(10049, -1);
    const char* prices[] = {"3", "-5", "10", "2.5"};
    const char* names[] = {"b", "a", "d", "c"};
    for (int i = 0; i < 4; ++i) {
        // Without a position the row is appended, so the data rows start at 1 below the header.
        const int row = grid->InsertRow(names[i]);
        grid->SetItemText(row, 1, prices[i]);
    }
    grid->m_focusCell = CellId{1, 1};  // the row showing "3"
    // The cell pointer identifies the row after the move. Ascending prices put "3" third, so the
    // focus must go from row 1 to row 3.
    CGridCell* focused = grid->GetCell(1, 1);
    grid->OnFixedRowClick(CellId{0, 1}, -1);
    auto column = [&](int c) {
        std::vector<CString> texts;
        for (int row = 1; row < grid->GetRowCount(); ++row) texts.push_back(grid->GetItemText(row, c));
        return texts;
    };
    // Prices are compared as numbers; compared as text, "10" would come before "2.5".
    EXPECT_EQ(column(1), (std::vector<CString>{"-5", "2.5", "3", "10"}));
    EXPECT_EQ(column(0), (std::vector<CString>{"a", "c", "b", "d"}));  // rows move whole
    EXPECT_EQ(grid->GetCell(grid->m_focusCell.row, 1), focused);
    // A second click on the same heading turns the order round.
    grid->OnFixedRowClick(CellId{0, 1}, -1);
    EXPECT_EQ(column(1), (std::vector<CString>{"10", "3", "2.5", "-5"}));
    grid->OnFixedRowClick(CellId{0, 0}, -1);  // text column, ascending: falling bytes
    EXPECT_EQ(column(0), (std::vector<CString>{"d", "c", "b", "a"}));
    // The result tells whether there was a sort to forget, hence 1 and then 0.
    EXPECT_EQ(grid->ClearSort(TRUE), 1);  // Esc forgets the sort, not the order
    EXPECT_EQ(grid->ClearSort(TRUE), 0);
    EXPECT_EQ(column(0), (std::vector<CString>{"d", "c", "b", "a"}));

    *reinterpret_cast<int32_t*>(grid->Column(1)->mask) |= COLMASK_NO_SORT;
    grid->OnFixedRowClick(CellId{0, 1}, -1);
    EXPECT_EQ(grid->m_sortColumn, 1);  // the mark changes, the rows do not
    EXPECT_EQ(column(0), (std::vector<CString>{"d", "c", "b", "a"}));
    *reinterpret_cast<int32_t*>(grid->Column(1)->mask) &= ~COLMASK_NO_SORT;
    EXPECT_TRUE(grid->IsColumnSortable(0, 0));
}

TEST_F(VqGridCtrlTest, PagingShowsThePageOfARow) {
    auto grid = MakeGrid(1);
    // The page area is the window below the header row.
    grid->MoveWindow(0, 0, 500, 200 + grid->GetFixedRowsHeight());
    // A 200 pixel area holds ten rows of 20, so row 37 of 45 is on the page 31 to 40. Below the
    // one header row it stands at 37 - 31 + 1 = 7, and the absolute focus row turns that back into
    // 37.
    ASSERT_TRUE(grid->BuildPageTable(45, 37, 0));
    EXPECT_EQ(grid->m_pageAreaHeight, 200);
    EXPECT_EQ(grid->shown, (GridPageEntry{31, 40}));
    EXPECT_EQ(grid->m_focusCell, (CellId{7, 0}));
    EXPECT_EQ(grid->GetAbsoluteFocusRow(), 37);
    grid->m_savedRow = 12;
    // With page -1 the saved row picks the page: 12 lies in 11 to 20. The saved row is used up and
    // becomes -1.
    grid->SetCurrentPage(-1, TRUE);
    EXPECT_EQ(grid->shown, (GridPageEntry{11, 20}));
    EXPECT_EQ(grid->m_savedRow, -1);
}

}  // namespace

namespace {

TEST_F(VqGridCtrlTest, PastedTextFillsEditableCellsByLineAndField) {
    auto grid = MakeGrid(8);
    grid->SetColumnCount(5);
    EXPECT_FALSE(grid->PasteClipboardData(5, 2, "a"));  // the grid is not editable
    grid->m_style |= 0x10;
    // Commas and tabs both separate fields and a newline starts the next row at the starting
    // column, so "c" goes to row 6, column 2.
    ASSERT_TRUE(grid->PasteClipboardData(5, 2, "a,b\nc\td"));
    EXPECT_EQ(grid->GetItemText(5, 2), "a");
    EXPECT_EQ(grid->GetItemText(5, 3), "b");
    EXPECT_EQ(grid->GetItemText(6, 2), "c");
    EXPECT_EQ(grid->GetItemText(6, 3), "d");
    EXPECT_EQ(grid->m_style & 0x20, 0x20u);
    // The empty field between two commas is dropped, so "y" lands in column 1 and not 2. Blanks
    // and the carriage return around "v" are trimmed.
    ASSERT_TRUE(grid->PasteClipboardData(1, 0, "x,,y\n v \r"));
    EXPECT_EQ(grid->GetItemText(1, 0), "x");
    EXPECT_EQ(grid->GetItemText(1, 1), "y");
    EXPECT_EQ(grid->GetItemText(1, 2), "");
    EXPECT_EQ(grid->GetItemText(2, 0), "v");
    ASSERT_TRUE(grid->PasteClipboardData(5, 2, "\nz"));  // an empty line empties its cell
    EXPECT_EQ(grid->GetItemText(5, 2), "");
    EXPECT_EQ(grid->GetItemText(6, 2), "z");
    grid->SetItemState(3, 0, GVIS_READONLY);
    // A read-only cell makes the paste fail and keeps its text, even in an editable grid.
    EXPECT_FALSE(grid->PasteClipboardData(3, 0, "w"));
    EXPECT_EQ(grid->GetItemText(3, 0), "");
    EXPECT_FALSE(grid->PasteClipboardData(99, 0, "w"));
}

}  // namespace
