// Measuring cells and texts, fitting columns and rows to them, finding a
// cell object's row and the drag picture of the focus cell.
#include <memory>

#include "platform/ui/CommonDialogs.h"
#include "platform/ui/ImageList.h"
#include "tests/grid/PaintGridFixture.h"

using namespace paintgrid;

namespace {

class GridMeasuringTest : public GridPaintingTest {
protected:
    // The extent of a text in a font, on a DC of the grid's window.
    CSize Measure(const CString& text, CFont* font) {
        CClientDC dc(m_grid.get());
        CFont* old = dc.SelectObject(font);
        const CSize size = dc.GetTextExtent(text);
        dc.SelectObject(old);
        return size;
    }
};

TEST_F(GridMeasuringTest, ExtentsAddTheirMarginsInTheCellsFont) {
    Make(400, 227, 3);
    CFont* data = m_grid->GetCellFont(2, 1);
    const CSize text = Measure("201", data);
    EXPECT_EQ(m_grid->GetCellExtent(2, 1), CSize(text.cx + 4, text.cy + 2));
    // The header cell measures in the header font.
    const CSize caption = Measure("1", m_grid->GetFontByKind(0));
    EXPECT_EQ(m_grid->GetCellExtent(0, 1), CSize(caption.cx + 4, caption.cy + 2));
    // An empty cell still has the font's height.
    CVqGridCtrl plain(3, 2, 1, 0);
    plain.m_autoDelete = 0;
    ASSERT_NE(plain.Create(RECT{0, 0, 200, 100}, m_main, 0), 0u);
    EXPECT_EQ(plain.GetCellExtent(2, 1), CSize(4, Measure("", plain.GetCellFont(2, 1)).cy + 2));
    plain.DestroyWindow();
    // n + 1 letters A; a given text with 2 margins; nothing for an empty text.
    const CSize letter = Measure("A", data);
    EXPECT_EQ(m_grid->GetCharExtent(2, 1, nullptr, 0), CSize(letter.cx + 4, letter.cy + 2));
    EXPECT_EQ(m_grid->GetCharExtent(2, 1, nullptr, 2), CSize(3 * letter.cx + 4, letter.cy + 2));
    const CSize word = Measure("12.5", data);
    EXPECT_EQ(m_grid->GetTextExtent(2, 1, "12.5"), CSize(word.cx + 2, word.cy + 2));
    EXPECT_EQ(m_grid->GetTextExtent(2, 1, ""), CSize(0, 0));
    // A DC given is measured on and keeps its font.
    CClientDC dc(m_grid.get());
    CFont* before = dc.GetCurrentFont();
    EXPECT_EQ(m_grid->GetCellExtent(2, 1, &dc), CSize(text.cx + 4, text.cy + 2));
    EXPECT_EQ(dc.GetCurrentFont(), before);
}

TEST_F(GridMeasuringTest, WithoutASurfaceExtentsFallBack) {
    PaintGrid grid;  // no window
    grid.SetRowCount(3);
    EXPECT_EQ(grid.GetCellExtent(1, 1), CSize(grid.m_defaultColumnWidth, grid.m_defaultRowHeight));
    EXPECT_EQ(grid.GetCharExtent(1, 1, nullptr, 3), CSize(0, 0));
    EXPECT_EQ(grid.GetTextExtent(1, 1, "x"), CSize(0, 0));
    EXPECT_EQ(grid.GetTextSize("x", TRUE), CSize(0, 0));
    EXPECT_FALSE(grid.AutoSizeColumn(1));
    EXPECT_FALSE(grid.AutoSizeRow(1));
    EXPECT_EQ(grid.CreateDragImage(nullptr), nullptr);
}

TEST_F(GridMeasuringTest, ColumnsAndRowsFitTheirWidestAndTallestCells) {
    Make(400, 227, 12);
    // Rows 1-12: the widest text of column 2 is that of row 12 ("1202").
    ASSERT_TRUE(m_grid->AutoSizeColumn(2));
    int widest = 0;
    for (int row = 0; row <= 12; ++row) widest = std::max(widest, static_cast<int>(m_grid->GetCellExtent(row, 2).cx));
    EXPECT_EQ(m_grid->GetColumnWidth(2), widest);
    ASSERT_TRUE(m_grid->AutoSizeRow(3));
    EXPECT_EQ(m_grid->GetRowHeight(3), static_cast<int>(m_grid->GetCellExtent(3, 0).cy));
    EXPECT_FALSE(m_grid->AutoSizeColumn(4));
    EXPECT_FALSE(m_grid->AutoSizeRow(13));
    EXPECT_FALSE(m_grid->AutoSizeColumn(-1));
}

TEST_F(GridMeasuringTest, MaxTextWidthOverARangeOfRows) {
    Make(400, 227, 12);
    CClientDC dc(m_grid.get());
    const int wide = static_cast<int>(dc.GetTextExtent(CString("1201")).cx);
    const int narrow = static_cast<int>(dc.GetTextExtent(CString("901")).cx);
    EXPECT_EQ(m_grid->GetMaxTextWidth(1, 1, -1, &dc), wide + 4);
    EXPECT_EQ(m_grid->GetMaxTextWidth(1, 9, 10, &dc), narrow + 4);
    // No DC, an empty or reversed range, rows or columns outside: 0.
    EXPECT_EQ(m_grid->GetMaxTextWidth(1, 1, -1, nullptr), 0);
    EXPECT_EQ(m_grid->GetMaxTextWidth(1, 5, 5, &dc), 0);
    EXPECT_EQ(m_grid->GetMaxTextWidth(1, 1, 14, &dc), 0);
    EXPECT_EQ(m_grid->GetMaxTextWidth(4, 1, -1, &dc), 0);
}

TEST_F(GridMeasuringTest, TheRowOfACellObject) {
    Make(400, 227, 5, 0x8, true);
    CGridCell* cell = m_grid->GetCell(3, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(m_grid->FindRowOfCell(cell, 1), 3);
    EXPECT_EQ(m_grid->FindRowOfCell(cell, 2), -1);  // another column
    EXPECT_EQ(m_grid->FindRowOfCell(m_grid->GetCell(4, 0), 9), 4);  // past the last column: column 0
    EXPECT_EQ(m_grid->FindRowOfCell(m_grid->GetCell(0, 1), 1), -1);  // header cells are not searched
    EXPECT_EQ(m_grid->FindRowOfCell(nullptr, 1), -1);
}

TEST_F(GridMeasuringTest, BoldTextsMeasureInTheMessageFont) {
    Make(400, 227, 3);
    CClientDC dc(m_grid.get());
    const CSize plain = dc.GetTextExtent(CString("成交量 12345"));
    EXPECT_EQ(m_grid->GetTextSize("成交量 12345", FALSE), CSize(plain.cx + 2, plain.cy + 2));
    NONCLIENTMETRICS metrics{};
    metrics.cbSize = sizeof(metrics);
    ASSERT_TRUE(::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
    metrics.lfMessageFont.lfWeight = 600;
    CFont bold;
    ASSERT_TRUE(bold.CreateFontIndirect(&metrics.lfMessageFont));
    dc.SelectObject(&bold);
    const CSize heavy = dc.GetTextExtent(CString("成交量 12345"));
    EXPECT_EQ(m_grid->GetTextSize("成交量 12345", TRUE), CSize(heavy.cx + 2, heavy.cy + 2));
}

TEST_F(GridMeasuringTest, TheDragPictureShowsTheFocusCell) {
    Make(400, 227, 30);
    m_grid->SetFocusCell(2, 1);
    CSize size;
    std::unique_ptr<CImageList> list(m_grid->CreateDragImage(&size));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(size, CSize(100, 20));
    EXPECT_EQ(list->GetImageCount(), 1);
    EXPECT_EQ(list->GetImageSize().cx, 100);
    // The text is in the picture; the background is see-through.
    const ImageData* image = list->Image(0);
    ASSERT_NE(image, nullptr);
    int opaque = 0;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) opaque += image->Pixel(x, y) >> 24 ? 1 : 0;
    EXPECT_GT(opaque, 0);
    EXPECT_LT(opaque, 100 * 20 / 2);
    // A focus cell scrolled out above the view gives no picture.
    m_grid->ScrollToRow(20, 0);
    ASSERT_GT(m_grid->GetTopLeftNonFixedCell().row, 2);
    EXPECT_EQ(m_grid->CreateDragImage(&size), nullptr);
}

}  // namespace
