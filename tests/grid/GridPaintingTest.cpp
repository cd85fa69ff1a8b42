/*
 * Checks where and in which colours a grid paints its cells, and how points and cells map onto
 * each other. The painting tests size a grid with Make, call its paint methods on a recording DC
 * and read back the recorded texts, lines, fills and polylines; the region test counts cells after
 * real window updates instead. The usual geometry is a 27 px header, 20 px rows and 100 px
 * columns, so a 400 x 227 client shows ten data rows, one fixed column and three scrollable ones.
 * Loops that build a grid per pass destroy its window before the next pass replaces m_grid.
 */
#include "tests/grid/PaintGridFixture.h"

using namespace paintgrid;

namespace {

// Expects the same counts for 100 and for 100000 rows, so the work of a paint has to follow the
// client height and not the row count: (227 - 27) / 20 gives ten rows either way.
TEST_F(GridPaintingTest, OnlyTheVisibleBandIsPainted) {
    for (int rows : {100, 100000}) {
        SCOPED_TRACE(rows);
        m_grid = std::make_unique<PaintGrid>();
        for (int id : {10047, 10049, 10050, 10047}) m_grid->columns.push_back(std::make_unique<CGridColumn>(id));
        Make(400, 227, rows);
        CRecordingDC dc(400, 227);
        m_grid->DrawCells(&dc, 0, 0);
        // Rows 1-10 of 20 px below the 27 px header, three scrollable columns.
        EXPECT_EQ(m_grid->dataCells, 30);
        EXPECT_EQ((std::set<int>{m_grid->rows.begin(), m_grid->rows.end()}).size(), 10u);
        // Header: 4 cells; fixed column: 10 cells; data: 30 cells.
        EXPECT_EQ(DrawnTexts(dc).size(), 44u);
        m_grid->DestroyWindow();
    }
}

// A paint after one cell changed draws that cell: the rest of the board
// keeps its pixels, so that a push costs what it changed on screen.
TEST_F(GridPaintingTest, APaintDrawsTheCellsOfItsRegionOnly) {
    Make(400, 227, 10);
    m_grid->ShowWindow(SW_SHOW);
    // One whole paint first, so that no region is left pending. Otherwise the first case below
    // would count cells that it did not invalidate itself.
    m_grid->Invalidate();
    m_grid->UpdateWindow();
    EXPECT_EQ(m_grid->dataCells, 30) << "a whole paint draws every visible data cell";
    struct Case {
        const char* what;
        std::vector<CellId> cells;
        int drawn;
    } cases[] = {
        {"one data cell", {{3, 2}}, 1},
        {"two cells of two rows", {{1, 1}, {9, 3}}, 2},
        {"a fixed cell draws its row's fixed part only", {{5, 0}}, 0},
    };
    for (const Case& c : cases) {
        // The counter runs on from paint to paint, so it starts at zero for each case.
        m_grid->dataCells = 0;
        for (const CellId& cell : c.cells) m_grid->InvalidateCell(cell);
        m_grid->UpdateWindow();
        EXPECT_EQ(m_grid->dataCells, c.drawn) << c.what;
    }
    m_grid->DestroyWindow();
}

// The first character picks the colour and is then stripped: "+1.23" shows "1.23" in colour 9 and
// "-1.25" shows "1.25" in colour 10. An unsigned text or one with a leading space takes colour 11,
// while "?" stays as it is in colour 127.
TEST_F(GridPaintingTest, ScrollableTextsTakeTheirSignColour) {
    Make(400, 227, 3);
    struct Case {
        const char* text;
        int column;  // 1: mask with 0x200|0x400 stripping; 3: 0x100 stripping
        const char* shown;
        SHORT colour;
    } cases[] = {
        {"+1.23", 2, "1.23", 9},  {"-1.25", 2, "1.25", 10}, {"5.00", 2, "5.00", 11},
        {"?", 2, "?", 127},       {"-ab", 3, "ab", 10},      {" 7", 3, "7", 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        m_grid->text = c.text;
        CRecordingDC dc(400, 227);
        ASSERT_TRUE(m_grid->PaintData(&dc, 1, c.column, CRect(0, 0, 99, 19), 0));
        const auto texts = DrawnTexts(dc);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, CString(c.shown));
        EXPECT_EQ(texts[0].textColor, Colour(c.colour));
    }
    // Past a block's edge no text is drawn; without the redraw bit nothing at all.
    CRecordingDC dc(400, 227);
    // The three calls share one DC, so the empty text list at the end covers them all. Past the
    // edge the call still returns TRUE; without the redraw bit both painters return FALSE.
    EXPECT_TRUE(m_grid->PaintData(&dc, 1, 2, CRect(0, 0, 99, 19), 5));
    m_grid->m_style &= ~GVS_REDRAW;
    EXPECT_FALSE(m_grid->PaintData(&dc, 1, 2, CRect(0, 0, 99, 19), 0));
    EXPECT_FALSE(m_grid->PaintFixed(&dc, 0, 0, CRect(0, 0, 99, 19), TRUE));
    EXPECT_TRUE(DrawnTexts(dc).empty());
}

TEST_F(GridPaintingTest, ColumnLinesBelowTheLastRowAreSolidOnlyWhenLittleIsLeft) {
    // Three rows end at y 87; the area reaches 16 px below the client bottom.
    for (auto [height, style] : {std::pair{90, PS_SOLID}, std::pair{91, PS_DOT}}) {
        SCOPED_TRACE(height);
        m_grid = std::make_unique<PaintGrid>();
        for (int id : {10047, 10049, 10050, 10047}) m_grid->columns.push_back(std::make_unique<CGridColumn>(id));
        Make(400, height, 3);
        CRecordingDC dc(400, height);
        m_grid->DrawCells(&dc, 0, 0);
        // The fixed column's lines continue too (x 0 and 99); the scrollable columns' lines follow.
        auto lines = LinesEndingAt(dc, -1, height + 16);
        // The fixed column's lines lie at x below 100. Without them one line remains for each of
        // the three scrollable columns.
        std::erase_if(lines, [](const DcRecord& line) { return line.args[0] < 100; });
        ASSERT_EQ(lines.size(), 3u);
        for (const DcRecord& line : lines) EXPECT_EQ(static_cast<int>(line.pen.lopnStyle), style);
        m_grid->DestroyWindow();
    }
}

TEST_F(GridPaintingTest, TopAndHeaderLinesFollowTheLineStyle) {
    struct Case {
        UINT bits;
        bool top;
        bool header;
    } cases[] = {{0x1, false, true}, {0x2, true, true}, {0x4, true, false}, {0x8, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        m_grid = std::make_unique<PaintGrid>();
        for (int id : {10047, 10049, 10050, 10047}) m_grid->columns.push_back(std::make_unique<CGridColumn>(id));
        Make(400, 227, 20, c.bits);
        CRecordingDC dc(400, 227);
        m_grid->DrawCells(&dc, 0, 0);
        EXPECT_EQ(!LinesEndingAt(dc, 400, 0).empty(), c.top);
        // The header covers y 0 to 26, so its closing line lies on its last pixel row, 26.
        EXPECT_EQ(!LinesEndingAt(dc, 400, 26).empty(), c.header);
        m_grid->DestroyWindow();
    }
}

TEST_F(GridPaintingTest, TwoBlocksContinueTheRows) {
    // Each block 400 px wide; 4 columns of 150 px pass its edge.
    Make(800, 227, 40);
    m_grid->m_columnBlocks = 2;
    // Columns start at 0, 150, 300 and 450 within a block. Column 2 would end at 450 and is cut at
    // the block's edge of 400, and column 3 does not fit at all.
    for (int column = 0; column < 4; ++column) m_grid->m_columnWidths[static_cast<size_t>(column)] = 150;
    CRecordingDC dc(800, 227);
    m_grid->OnDraw(&dc);
    std::set<int> expected;
    for (int row = 1; row <= 20; ++row) expected.insert(row);
    // Ten rows fit below the header of each block, so block 0 takes rows 1 to 10 and block 1 goes
    // on with 11 to 20.
    EXPECT_EQ(m_grid->rows, expected);
    // Block 0's last column ends 5 px before its edge; the last block gives 4 back.
    EXPECT_EQ(m_grid->lastRects[1 * 10 + 2].right, 400 - 5);
    EXPECT_EQ(m_grid->lastRects[11 * 10 + 2].right, 800 - 5 + 4);
    // The background reaches the target through the off-screen copy.
    EXPECT_EQ(dc.CallsOf("BitBlt").size(), 1u);
    EXPECT_EQ(dc.GetPixel(790, 10), Colour(4));
}

// With ten rows a page, row 15 is the fifth row of block 1. Its left edge is 400 + 100 = 500 and
// its top is 27 + 4 * 20 = 107. Row 20 still belongs to that block, as its tenth row.
TEST_F(GridPaintingTest, CellRectanglesFoldIntoTheirBlock) {
    Make(800, 227, 40);
    m_grid->m_columnBlocks = 2;
    m_grid->m_rowsPerPage = 10;
    struct Case {
        int row;
        CRect rect;
    } cases[] = {
        {5, CRect(100, 27 + 4 * 20, 199, 27 + 5 * 20 - 1)},
        {15, CRect(500, 27 + 4 * 20, 599, 27 + 5 * 20 - 1)},
        {20, CRect(500, 27 + 9 * 20, 599, 27 + 10 * 20 - 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        CRect rect;
        ASSERT_TRUE(m_grid->GetCellRect(c.row, 1, rect));
        EXPECT_EQ(rect, c.rect);
    }
    // A row scrolled off the top has no origin.
    m_grid->m_rowsPerPage = 0;
    m_grid->ResetScrollBars();
    // The scroll position is in pixels, so two rows of 20 px are 40. Row 3 then takes the place
    // right below the header, at y 27.
    m_grid->SetScrollPos32(SB_VERT, 2 * 20);  // rows 1 and 2 scrolled out
    CPoint origin;
    EXPECT_FALSE(m_grid->GetCellOrigin(2, 1, origin));
    ASSERT_TRUE(m_grid->GetCellOrigin(3, 1, origin));
    EXPECT_EQ(origin, CPoint(100, 27));
    CRect range;
    ASSERT_TRUE(m_grid->GetCellRangeRect(CellRange{3, 1, 4, 2}, range));
    // The far edges of a range are exclusive: two columns from 100 end at 300 and two rows from 27
    // end at 67. GetCellRect instead returns a right and bottom one pixel less, such as 199 for
    // the column that starts at 100.
    EXPECT_EQ(range, CRect(100, 27, 300, 67));
}

}  // namespace

namespace {

// Row and column are found separately, so a point may miss one and still hit the other: (450, 30)
// lies past the last column but gives row 1. With allowFixed FALSE a point over the fixed column
// gives column -1.
TEST_F(GridPaintingTest, PointsMapToCells) {
    Make(400, 227, 40);
    struct Case {
        int x, y;
        BOOL allowFixed;
        int row, col;
    } cases[] = {
        {50, 10, TRUE, 0, 0},   {50, 10, FALSE, 0, -1}, {150, 30, FALSE, 1, 1}, {-1, 30, FALSE, 1, -1},
        {399, 226, FALSE, 10, 3}, {450, 30, FALSE, 1, -1}, {150, -1, FALSE, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        const CellId cell = m_grid->GetCellFromPoint(c.x, c.y, c.allowFixed);
        EXPECT_EQ(cell.row, c.row);
        EXPECT_EQ(cell.col, c.col);
    }
    // Below the last row: the row count itself.
    m_grid->SetRowCount(4);
    // Row count 4 means the header and rows 1 to 3, so the result 4 is one past the last valid
    // row. A caller has to compare it with the row count before using it as an index.
    EXPECT_EQ(m_grid->GetCellFromPoint(150, 200).row, 4);
    // Scrolled: the first visible row sits under the header.
    m_grid->SetRowCount(41);
    m_grid->ResetScrollBars();
    m_grid->SetScrollPos32(SB_VERT, 4 * 20);
    // 80 px scroll rows 1 to 4 away, which leaves rows 5 to 14 in view.
    EXPECT_EQ(m_grid->GetCellFromPoint(150, 30).row, 5);
    EXPECT_FALSE(m_grid->IsCellVisible(4, 1));
    EXPECT_TRUE(m_grid->IsCellVisible(14, 3));
    EXPECT_FALSE(m_grid->IsCellVisible(15, 1));
}

TEST_F(GridPaintingTest, PointsInALaterBlockContinueItsRows) {
    Make(800, 227, 40);
    m_grid->m_columnBlocks = 2;
    m_grid->m_rowsPerPage = 10;
    // x 500 is 100 px into block 1, hence column 1. y 112 lies in the fifth row there, and the ten
    // rows of block 0 make it row 15.
    const CellId cell = m_grid->GetCellFromPoint(500, 27 + 4 * 20 + 5);
    EXPECT_EQ(cell.row, 15);
    EXPECT_EQ(cell.col, 1);
    const CellId header = m_grid->GetCellFromPoint(500, 10);
    EXPECT_EQ(header.row, -1);
    EXPECT_EQ(header.col, -1);
    EXPECT_EQ(m_grid->GetCellFromPoint(150, 27 + 4 * 20 + 5).row, 5);
}

TEST_F(GridPaintingTest, ExpandColumnsToFitSpreadsTheRemainder) {
    struct Case {
        int total;
        std::vector<UINT> widths;
    } cases[] = {  // 7 px too wide: -3, -2, -2; 8 px free: +3, +3, +2; none free
        {405, {132, 128, 138}}, {390, {138, 133, 127}}, {398, {135, 130, 133}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        m_grid = std::make_unique<PaintGrid>();
        Make(400, 227, 3);
        m_grid->SetColumnCount(3);
        // The first two widths add up to 265, so the third brings the sum to c.total. The results
        // add up to 398 in all three cases, with the odd pixels going to the leftmost columns: 405
        // is 7 too wide and loses 3, 2 and 2.
        m_grid->m_columnWidths = {135, 130, static_cast<UINT>(c.total - 265)};
        m_grid->ExpandColumnsToFit();
        EXPECT_EQ(m_grid->m_columnWidths, c.widths);
        m_grid->DestroyWindow();
    }
}

}  // namespace

namespace {

TEST_F(GridPaintingTest, SignTrianglesSitBesideTheValue) {
    Make(400, 227, 3);
    CGridColumn* object = m_grid->columns[2].get();
    CColumnDef* def = object->GetColumnDef();
    ASSERT_NE(def, nullptr);
    // The test writes to the column's definition, so the format is kept here and put back at the
    // end.
    const int32_t savedFormat = def->m_cellFormat;
    struct Case {
        const char* text;
        UINT mask;
        int32_t format;
        const char* shown;
        SHORT colour;
        bool triangle;
        bool down;
    } cases[] = {
        {"-1.25", 0x600, 0x26, "1.25", 10, true, true},  // right-aligned: the triangle 10 px left of the text
        {"+3", 0x200, 0x24, "3", 9, true, false},         // left-aligned: the text moves 10 px right
        {"A<sub>B", 0x100, 0x26, "AB", 11, false, false}, {" ", 0x200, 0x26, "", 11, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        UINT mask = c.mask;
        // The column holds only a pointer to this pass's local mask. Each pass sets it anew, and
        // it is cleared after the loop, when the last local is gone.
        object->mask = &mask;
        def->m_cellFormat = c.format;
        m_grid->text = c.text;
        CRecordingDC dc(400, 227);
        ASSERT_TRUE(m_grid->PaintData(&dc, 1, 2, CRect(0, 0, 99, 19), 0));
        const auto texts = DrawnTexts(dc);
        ASSERT_FALSE(texts.empty());
        CString shown;
        // Markup can split a text into several drawn pieces, as "A<sub>B" does, so the pieces are
        // joined before the comparison. A blank cell still records a text, an empty one.
        for (const DcRecord& piece : texts) shown += piece.text;
        EXPECT_EQ(shown, CString(c.shown));
        EXPECT_EQ(texts[0].textColor, Colour(c.colour));
        const auto marks = dc.CallsOf("Polyline");
        ASSERT_EQ(marks.size(), c.triangle ? 1u : 0u);
        if (!c.triangle) continue;
        const bool right = c.format & DT_RIGHT;
        // The text rectangle is inset 1 px at each side; the mark's box is
        // 10 px wide left of the text, its top centred in the cell (4).
        const int left = marks[0].args[0];
        EXPECT_EQ(left, right ? texts[0].args[0] - 10 : 1);
        if (right) EXPECT_GT(texts[0].args[0], 50);
        else EXPECT_EQ(texts[0].args[0], 11);
        // A falling value has its flat side at y 6 and its tip at y 14; a rising one has the flat
        // side at y 12 and the tip at y 4. Both are 8 px wide with the tip at left + 4.
        const std::vector<LONG> down = {left, 6, left + 8, 6, left + 4, 14};
        const std::vector<LONG> up = {left, 12, left + 8, 12, left + 4, 4};
        EXPECT_EQ(marks[0].args, c.down ? down : up);
        EXPECT_EQ(marks[0].pen.lopnColor, Colour(c.colour));
    }
    object->mask = nullptr;
    def->m_cellFormat = savedFormat;
}

}  // namespace

namespace {

TEST_F(GridPaintingTest, FixedCellsKeepOrBlankTheirSigns) {
    Make(400, 227, 3);
    CGridColumn* object = m_grid->columns[0].get();
    struct Case {
        int row;
        const char* text;
        UINT mask;
        const char* shown;
        SHORT colour;
    } cases[] = {
        {0, "+5", 0x200, "+5", 9}, {0, "+", 0x200, " ", 9},    {0, "!x", 0x200, " ", 125},
        {1, "-7", 0x100, "7", 10}, {1, "600000", 0x100, "600000", 126},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        UINT mask = c.mask;
        object->mask = &mask;
        m_grid->text = c.text;
        // Header rows show the column object's text.
        object->text = c.row == 0 ? CString(c.text) : CString("code");
        CRecordingDC dc(400, 227);
        ASSERT_TRUE(m_grid->PaintFixed(&dc, c.row, 0, CRect(0, 0, 99, 19), FALSE));
        const auto texts = DrawnTexts(dc);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, CString(c.shown));
        EXPECT_EQ(texts[0].textColor, Colour(c.colour));
    }
    object->mask = nullptr;
}

TEST_F(GridPaintingTest, TheSortedHeaderIsFilledAndItsTextInverted) {
    Make(400, 227, 3);
    m_grid->m_style |= GVS_HEADER_SORT;
    m_grid->m_sortColumn = 1;
    for (BYTE ascending : {1, 0}) {
        m_grid->m_sortAscending = ascending;
        const COLORREF fill = Colour(ascending ? 96 : 95);
        CRecordingDC dc(400, 227);
        ASSERT_TRUE(m_grid->PaintFixed(&dc, 0, 1, CRect(100, 0, 199, 26), TRUE));
        const auto fills = dc.CallsOf("FillSolidRect");
        // The sorted header is filled twice, and the second fill is the sort colour that covers
        // the first. An unsorted header, checked below, gets one fill only.
        ASSERT_EQ(fills.size(), 2u);
        EXPECT_EQ(fills[1].color, fill);
        EXPECT_EQ(DrawnTexts(dc)[0].textColor,
                  RGB(255 - GetRValue(fill), 255 - GetGValue(fill), 255 - GetBValue(fill)));
    }
    // Another column keeps the header colours.
    CRecordingDC dc(400, 227);
    ASSERT_TRUE(m_grid->PaintFixed(&dc, 0, 2, CRect(200, 0, 299, 26), TRUE));
    EXPECT_EQ(dc.CallsOf("FillSolidRect").size(), 1u);
    EXPECT_EQ(DrawnTexts(dc)[0].textColor, Colour(125));
}

}  // namespace
