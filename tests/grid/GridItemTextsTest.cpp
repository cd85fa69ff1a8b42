/*
 * These tests drive the grid through item updates, column width changes, a font switch and value
 * drawing, then read back cells, sizes and recorded draw calls. Column widths exist twice, in
 * pixels in the grid and in characters in the column object, and a digit measured in the right
 * font converts one to the other. Most tests first call Make to build the grid; the value text
 * test needs no grid, because it calls a static method on a recording DC.
 */
#include "tests/grid/PaintGridFixture.h"

using namespace paintgrid;

namespace {

class GridItemTextsTest : public GridPaintingTest {
protected:
    // The old font goes back into the DC before it is destroyed, so the grid's font is not left
    // selected.
    int DigitWidth(int kind) {
        CClientDC dc(m_grid.get());
        CFont* old = dc.SelectObject(m_grid->GetFontByKind(kind));
        const int width = static_cast<int>(dc.GetTextExtent(CString("0")).cx);
        dc.SelectObject(old);
        return width;
    }
};

TEST_F(GridItemTextsTest, ItemsUpdateCellsByTheirMask) {
    Make(400, 227, 3, 0x8, true);
    // A state that differs from the item's shows that the update leaves it alone.
    m_grid->SetItemState(1, 1, GVIS_READONLY);
    GridItem item;
    item.text = "T";
    item.param = 42;
    item.state = GVIS_SELECTED;
    // The default mask 0x75 holds text and param, not state.
    ASSERT_TRUE(m_grid->UpdateCellFromItem(1, 1, &item));
    EXPECT_EQ(m_grid->GetCell(1, 1)->text, "T");
    EXPECT_EQ(m_grid->GetCell(1, 1)->param, 42);
    EXPECT_EQ(m_grid->GetItemState(1, 1), static_cast<UINT>(GVIS_READONLY));
    EXPECT_FALSE(m_grid->UpdateCellFromItem(9, 1, &item));
    EXPECT_FALSE(m_grid->UpdateCellFromItem(1, 1, nullptr));
    // The first row with the placeholder; an empty text is not free.
    m_grid->text = "";
    EXPECT_EQ(m_grid->FindFirstFreeRow(2).row, 4);
}

TEST_F(GridItemTextsTest, ColumnWidthsLiveInCharactersOfTheDigitWidth) {
    Make(400, 227, 3);
    const int d = DigitWidth(2);
    ASSERT_GT(d, 0);
    CGridColumn* column = m_grid->columns[2].get();
    // The cases and SetWidth(10) overwrite the width in the column object, so it is kept here and
    // put back at the end.
    const int saved = column->GetWidth();
    struct Case {
        // With a digit 8 pixels wide, 28 pixels count as 4 characters and 24 as 3, while the grid
        // keeps the exact pixels.
        int pixels, characters;
    } cases[] = {{3 * d + 4, 4}, {3 * d, 3}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixels);
        ASSERT_TRUE(m_grid->SetColumnWidth(2, c.pixels));
        EXPECT_EQ(m_grid->GetColumnWidth(2), c.pixels);
        EXPECT_EQ(column->GetWidth(), c.characters);
    }
    EXPECT_FALSE(m_grid->SetColumnWidth(2, -1));
    EXPECT_FALSE(m_grid->SetRowHeight(1, 0));
    // Back from characters: a fixed column by the fixed font, one more pixel per column.
    column->SetWidth(10);
    m_grid->ResetColumnWidth(2);
    EXPECT_EQ(m_grid->GetColumnWidth(2), 10 * d + 1);
    m_grid->ResetColumnWidth(4);  // the column count: nothing
    m_grid->ResetColumnWidths();
    // Resetting all columns leaves out the extra pixel: with d = 8 this gives 80, against 81 from
    // the single reset.
    EXPECT_EQ(m_grid->GetColumnWidth(2), 10 * d);
    EXPECT_EQ(m_grid->GetColumnWidth(0), m_grid->columns[0]->GetWidth() * DigitWidth(1));
    EXPECT_EQ(m_grid->MeasureColumnWidth(11830), 7 * std::max(d, DigitWidth(1)));  // no definition: 7
    column->SetWidth(saved);
}

TEST_F(GridItemTextsTest, TheBigFontSwitchesBackWithTheLetterHeightRows) {
    Make(400, 227, 3);
    const DWORD before = m_grid->m_style & GVS_BIG_FONT;
    m_grid->ToggleBigFont();
    EXPECT_NE(m_grid->m_style & GVS_BIG_FONT, before);
    EXPECT_EQ(m_grid->GetFontByKind(2), m_grid->GetFontByKind(0));  // one big font everywhere
    m_grid->ToggleBigFont();
    EXPECT_EQ(m_grid->m_style & GVS_BIG_FONT, before);
    CClientDC dc(m_grid.get());
    // Fetched after the second toggle, since the big font would give another letter height.
    CFont* old = dc.SelectObject(m_grid->GetFontByKind(2));
    const int letter = static_cast<int>(dc.GetTextExtent(CString("A")).cy);
    dc.SelectObject(old);
    EXPECT_EQ(m_grid->m_defaultRowHeight, letter + 4);
    EXPECT_EQ(m_grid->GetRowHeight(2), letter + 4);
    // The next grid starts with the stored option.
    EXPECT_EQ(CVqGridCtrl::BigFontOption(0), before);
}

TEST_F(GridItemTextsTest, ValueTextsFollowTheColumnRules) {
    struct Case {
        const char* text;
        int id;
        const char* drawn;
        SHORT colour;
    } cases[] = {{"+1.23", 10050, "1.23", 9}, {"-0.50", 10050, "0.50", 10}, {"", 10050, "－", 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CRecordingDC dc(200, 40);
        EXPECT_EQ(CVqGridCtrl::DrawColumnValueText(&dc, c.text, c.id, CRect(0, 0, 150, 20), DT_RIGHT), 150);
        const auto texts = dc.CallsOf("DrawText");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, CString(c.drawn));
        EXPECT_EQ(texts[0].textColor, Colour(c.colour));
        EXPECT_EQ(texts[0].flags & (DT_VCENTER | DT_SINGLELINE), static_cast<UINT>(DT_VCENTER | DT_SINGLELINE));
    }
    CRecordingDC dc(200, 40);
    EXPECT_EQ(CVqGridCtrl::DrawColumnValueText(&dc, "+1", 11830, CRect(0, 0, 150, 20), 0), 0);
    EXPECT_TRUE(dc.CallsOf("DrawText").empty());
}

}  // namespace
