// Pictures of painted grids to look at (grid-*.png in the test output
// folder): a quote list with signed values, a sorted column and the
// highlighted focus row, and a list in two column blocks.
#include <filesystem>

#include "platform/ui/RenderImage.h"
#include "tests/grid/PaintGridFixture.h"

using namespace paintgrid;

namespace {

// A quote list's texts: names in the fixed column, signed prices, changes
// and the volume in the scrollable ones.
class QuoteListGrid : public PaintGrid {
public:
    CString GetItemText(int row, int column) override {
        if (row < GetFixedRowCount()) return PaintGrid::GetItemText(row, column);
        static const char* const names[] = {"浦发银行", "白云机场", "东风汽车", "中国国贸", "首创股份"};
        const bool up = row % 3 != 0;
        switch (column) {
        case 0:
            return names[row % 5];
        case 1:
            return CString::Formatted("%s%d.%02d", up ? "+" : "-", 10 + row, row * 7 % 100);
        case 2:
            return CString::Formatted("%s0.%02d", up ? "+" : "-", row * 3 % 100);
        default:
            return CString::Formatted("%d", 1000 + row * 37);
        }
    }
};

// How many pixels of a colour lie in a rectangle of the picture.
int CountColour(const ImageData& image, const CRect& rect, COLORREF colour) {
    int count = 0;
    for (int y = rect.top; y <= rect.bottom && y < image.height; ++y)
        for (int x = rect.left; x <= rect.right && x < image.width; ++x) count += image.ColorAt(x, y) == colour;
    return count;
}

class GridPicturesTest : public GridPaintingTest {
protected:
    void SetUp() override {
        GridPaintingTest::SetUp();
        m_grid = std::make_unique<QuoteListGrid>();
        for (int id : {10047, 10049, 10050, 10051}) m_grid->columns.push_back(std::make_unique<CGridColumn>(id));
    }
    ImageData Picture(const char* name) {
        m_grid->UpdateWindow();
        const ImageData image = RenderWindowToImage(m_grid.get());
        // Into the folder the tests run in, where they can be looked at.
        const std::string path = std::filesystem::current_path().string() + "/" + name;
        EXPECT_TRUE(SaveImageDataToPng(image, path.c_str()));
        return image;
    }
};

TEST_F(GridPicturesTest, AQuoteListWithASortedColumnAndTheFocusRow) {
    Make(400, 227, 30, 0x8, true);
    m_grid->m_sortColumn = 1;
    m_grid->m_sortAscending = 0;
    m_grid->SetFocusCell(3, 1);
    m_grid->DrawCellRange(nullptr, 3, 3, TRUE, 0);
    const ImageData image = Picture("grid-quote-list.png");
    ASSERT_EQ(image.width, 400);
    CRect cell;
    // Row 1 rises, row 3 (the focus row) falls and is highlighted, row 2 rises.
    ASSERT_TRUE(m_grid->GetCellRect(2, 1, cell));
    EXPECT_GT(CountColour(image, cell, Colour(9)), 0);
    ASSERT_TRUE(m_grid->GetCellRect(3, 1, cell));
    EXPECT_GT(CountColour(image, cell, Colour(89)), cell.Width() * cell.Height() / 2);
    // The sorted header is filled in the descending colour.
    ASSERT_TRUE(m_grid->GetCellRect(0, 1, cell));
    EXPECT_GT(CountColour(image, cell, Colour(95)), cell.Width() * cell.Height() / 2);
}

TEST_F(GridPicturesTest, AListInTwoColumnBlocks) {
    Make(800, 227, 40);
    m_grid->m_columnBlocks = 2;
    m_grid->m_rowsPerPage = 10;
    for (int column = 0; column < 4; ++column) m_grid->m_columnWidths[static_cast<size_t>(column)] = 90;
    const ImageData image = Picture("grid-two-blocks.png");
    ASSERT_EQ(image.width, 800);
    // The second block shows rows too: its first data cell holds text pixels.
    CRect cell;
    ASSERT_TRUE(m_grid->GetCellRect(12, 1, cell));
    EXPECT_GE(cell.left, 400);
    EXPECT_LT(CountColour(image, cell, Colour(4)), (cell.Width() + 1) * (cell.Height() + 1));
}

}  // namespace
