// The menu list unit: its grid of cells, the cursor keys with their wraps,
// multiple selection, chessboard colours and clicks on the texts.
#include <gtest/gtest.h>

#include <vector>

#include "app/Environment.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/special/DrawList.h"
#include "platform/ui/Dc.h"
#include "tests/data/MarketFixtures.h"
#include "TestPageView.h"

namespace {

// Ids, not values: the tests look up the normal text colour through chartenv::ColorValue(kColour).
constexpr SHORT kFont = 2000, kColour = 74;

std::vector<CString> Items(int n) {
    std::vector<CString> texts;
    for (int i = 0; i < n; ++i) texts.push_back(CString("entry ") + CString(std::to_string(i).c_str()));
    return texts;
}

class DrawListTest : public marketfixtures::MarketTest {
protected:
    void SetUp() override {
        MarketTest::SetUp();
        GetEnvironment()->InitColorsAndFonts();
    }
    // Builds a new list in place of the last one, so a reference from an earlier call dangles
    // after the next. A 0 for columns or rows lets the list work that number out from the items: 7
    // items in 3 columns make 3 rows.
    CDrawList& List(int columns, int rows, int n, DWORD style = 0) {
        list = std::make_unique<CDrawList>(CRect(0, 0, 600, 300), columns, rows, kFont, kColour, style);
        list->SetHost(&host);
        list->SetItems(Items(n), &host);
        return *list;
    }
    charttest::TestPageView host;
    std::unique_ptr<CDrawList> list;
};

TEST_F(DrawListTest, TheCursorKeysWrapWithinTheItems) {
    // The items lie as 0 1 2 / 3 4 5 / 6, so columns 1 and 2 are one row shorter than column 0.
    // The cases below turn on that gap.
    CDrawList& l = List(3, 0, 7);
    EXPECT_EQ(l.Columns(), 3);
    EXPECT_EQ(l.Rows(), 3);
    // Positions are (column, row). Down from (1, 1), item 4, would reach index 7, which does not
    // exist, so it goes to (1, 0). Up from (2, 0) wraps to (2, 1), the lowest item of that column.
    struct Case {
        const char* name;
        CPoint from;
        UINT key;
        CPoint to;
    } cases[] = {
        {"Right on the last item stays on it", {0, 2}, VK_RIGHT, {0, 2}},
        {"Down past the last item of its column goes to row 0", {1, 1}, VK_DOWN, {1, 0}},
        {"Right wraps to the first column", {2, 1}, VK_RIGHT, {0, 1}},
        {"Left wraps to the last column before the items end", {0, 2}, VK_LEFT, {0, 2}},
        {"Left from the first column of a full row", {0, 0}, VK_LEFT, {2, 0}},
        {"Up from row 0 in a short column", {2, 0}, VK_UP, {2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(l.Select(l.IndexOf(c.from.x, c.from.y), &host), l.IndexOf(c.from.x, c.from.y));
        // The key counts as handled even when the cursor stays where it is, as on the last item.
        EXPECT_EQ(l.OnKey(c.key, 1, 0, &host), 1);
        EXPECT_EQ(l.Cursor(), c.to);
    }
    EXPECT_EQ(l.OnKey(VK_RETURN, 1, 0, &host), 0) << "Enter is the page's without multiple selection";
    // Valid indexes run from 0 to 6; a bad index gives -1 and a bad position (-1, -1), even for
    // cell 8, which lies within the 3 by 3 grid.
    EXPECT_EQ(l.Select(7, &host), -1);
    EXPECT_EQ(l.PositionOf(8), CPoint(-1, -1));

    // Filled by column with 2 rows, the columns hold 0 1 / 2 3 / 4, so item 4 is at column 2, row
    // 0. This call destroys the list behind l.
    CDrawList& byColumn = List(0, 2, 5, kListByColumn);
    EXPECT_EQ(byColumn.PositionOf(4), CPoint(2, 0));
    EXPECT_EQ(byColumn.IndexOf(2, 0), 4);
}

TEST_F(DrawListTest, MultipleSelectionTogglesWithEnter) {
    CDrawList& l = List(2, 0, 4, kListMultiple);
    EXPECT_EQ(l.GetCurrentIndex(), -1);
    l.Select(3, &host);
    // The answer is the item's place in the order of selection, counted from 0, or -1 when it is
    // not selected: item 3 came first, item 2 gets 1.
    EXPECT_EQ(l.IsSelected(3), 0);
    // Moving from item 3 to item 2 selects nothing by itself; if it did, Enter would take the
    // selection back instead of making it.
    l.OnKey(VK_LEFT, 1, 0, &host);
    EXPECT_EQ(l.OnKey(VK_RETURN, 1, 0, &host), 1);
    EXPECT_EQ(l.IsSelected(2), 1);
    l.Select(3, &host);
    EXPECT_EQ(l.IsSelected(3), -1) << "a second selection takes it back";
    l.ClearSelection(&host);
    EXPECT_EQ(l.IsSelected(2), -1);
}

TEST_F(DrawListTest, TheChessboardAndTheRedFrameAndClicksOnTheTextsOnly) {
    CDrawList& l = List(2, 2, 4, kListChessboard);
    CRecordingDC dc(600, 300);
    l.DrawContent(&dc, 0);
    const std::vector<DcRecord> texts = dc.CallsOf("DrawText");
    ASSERT_EQ(texts.size(), 4u);
    const COLORREF alternate = chartenv::ColorValue(6), normal = chartenv::ColorValue(kColour);
    // Were the two colours equal, the checks below would pass without proving anything.
    ASSERT_NE(alternate, normal);
    // Texts are drawn row by row, and cells whose column and row add up to an even number take the
    // alternate colour.
    EXPECT_EQ(texts[0].textColor, alternate);  // (0, 0)
    EXPECT_EQ(texts[1].textColor, normal);     // (1, 0)
    EXPECT_EQ(texts[2].textColor, normal);     // (0, 1)
    EXPECT_EQ(texts[3].textColor, alternate);  // (1, 1)
    EXPECT_EQ(dc.CallsOf("FrameRect").size(), 1u) << "the current item only";

    CRecordingDC measure(600, 300);
    const CRect cell = l.GetCellRect(1, 1);
    const CRect text = l.GetTextRect(cell, 3, &measure);
    EXPECT_EQ(l.MouseHit(CPoint(cell.right - 2, cell.bottom - 2), &host, 0, 1), 0) << "beside the text";
    // A hit answers the item's index plus one, so item 3 gives 4 and 0 is left to mean that
    // nothing was hit.
    EXPECT_EQ(l.MouseHit(text.CenterPoint(), &host, 0, 1), 4);
    EXPECT_EQ(l.GetCurrentIndex(), 3);
}

TEST_F(DrawListTest, WithTheHandMarkTheCurrentItemGetsAHandInsteadOfTheFrame) {
    CDrawList& l = List(2, 2, 4, kListHandMark);
    ASSERT_EQ(l.IconWidth(), 32);
    l.Select(3, &host);
    CRecordingDC dc(600, 300);
    l.DrawContent(&dc, 0);
    EXPECT_TRUE(dc.CallsOf("FrameRect").empty());
    const std::vector<DcRecord> polygons = dc.CallsOf("Polygon");
    ASSERT_EQ(polygons.size(), 2u) << "cuff and hand, for the current item only";
    const CRect cell = l.GetCellRect(1, 1);
    const CRect text = l.GetTextRect(cell, 3, &dc);
    EXPECT_EQ(text.left, cell.left + 32) << "the hand's room left of the text";
    for (const DcRecord& p : polygons) {
        EXPECT_EQ(p.brush.lbColor, RGB(255, 255, 255));
        // The recorded arguments are x, y pairs. Every corner must lie in the 32 by 32 square left
        // of the text, measured down from the text's top.
        for (size_t i = 0; i + 1 < p.args.size(); i += 2) {
            EXPECT_GE(p.args[i], text.left - 32);
            EXPECT_LE(p.args[i], text.left);
            EXPECT_GE(p.args[i + 1], text.top);
            EXPECT_LE(p.args[i + 1], text.top + 32);
        }
    }
    EXPECT_EQ(l.MouseHit(text.CenterPoint(), &host, 0, 1), 4) << "clicks still find the text";
}

}  // namespace
