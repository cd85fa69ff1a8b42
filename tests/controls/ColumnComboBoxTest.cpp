/*
 * Has a drop-down combo box with owner-drawn rows paint into a recording DC, so that the column
 * lines, cell texts, rectangles and colours can be checked as numbers. The fixture fills two rows;
 * its Draw empties the recording, calls DrawItem directly and returns what was drawn, so Texts
 * speaks of the latest draw only. The tests go from rows without a record, through the columns and
 * colours a record adds, to the life of the records, which hang on the rows' item data and go away
 * with the rows.
 */
#include "controls/ColumnComboBox.h"

#include "DialogFixture.h"
#include "platform/SysColors.h"
#include "platform/ui/Dc.h"

using namespace dlgtest;

namespace {

class ColumnComboTest : public DialogTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "host", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
        // CBS_HASSTRINGS makes the control keep the strings itself; an owner-drawn combo without
        // it would store only the item data, and column 0 would have no text to show.
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED |
                                     CBS_HASSTRINGS,
                                 CRect(0, 0, 200, 120), &parent, 100));
        combo.AddString("IF2406");
        combo.AddString("IF2409");
    }
    void TearDown() override {
        combo.DestroyWindow();
        parent.DestroyWindow();
    }
    // Draws row `item` into a fresh recording DC (text colour 0x123456).
    std::vector<DcRecord> Draw(UINT item, UINT state = 0) {
        dc.ClearRecords();
        // COLORREF keeps red in the lowest byte, so these three parts make 0x123456. An unusual
        // colour shows whether the control uses the DC's own colour and puts it back.
        dc.SetTextColor(RGB(0x56, 0x34, 0x12));
        // Item data is looked up only for the two rows SetUp adds; other indexes, such as -1 or 3,
        // are passed with 0. A test that draws a third row would have to raise this bound.
        DRAWITEMSTRUCT dis{ODT_COMBOBOX, 100, item, ODA_DRAWENTIRE, state, combo.GetSafeHwnd(), dc.GetSafeHdc(),
                           RECT{0, 0, 200, 16}, static_cast<ULONG_PTR>(item < 2 ? combo.GetItemData(static_cast<int>(item)) : 0)};
        combo.DrawItem(&dis);
        return dc.Calls();
    }
    std::vector<DcRecord> Texts() const { return dc.CallsOf("DrawText"); }
    CWnd parent;
    CColumnComboBox combo;
    CRecordingDC dc{200, 16};
};

}  // namespace

TEST_F(ColumnComboTest, DefaultColumnsAndRowsWithoutRecords) {
    Draw(0);
    // Lines stand between columns only, so 100 columns make 99 of them.
    EXPECT_EQ(dc.CallsOf("LineTo").size(), 99u) << "100 default columns";
    const auto first = dc.CallsOf("LineTo").front();
    EXPECT_EQ(first.args[0], 1 + 50) << "after the 1-pixel inset and one 50-pixel column";
    EXPECT_EQ(first.pen.lopnColor, RGB(192, 192, 192));
    ASSERT_EQ(Texts().size(), 1u) << "only column 0 without a record";
    EXPECT_EQ(Texts()[0].text, "IF2406");
    EXPECT_EQ(Texts()[0].textColor, RGB(0x56, 0x34, 0x12)) << "the DC's own colour";
    // The text's left edge: the 1-pixel inset and one pixel more.
    EXPECT_EQ(Texts()[0].args[0], 2);

    Draw(0, ODS_SELECTED);
    EXPECT_EQ(Texts()[0].textColor, GetSysColor(COLOR_HIGHLIGHTTEXT));
    EXPECT_EQ(dc.GetTextColor(), RGB(0x56, 0x34, 0x12)) << "colours restored";

    // Nothing for an empty selection (-1) or past the end.
    EXPECT_TRUE(Draw(static_cast<UINT>(-1)).empty());
    EXPECT_TRUE(Draw(3).empty());
}

TEST_F(ColumnComboTest, ColumnsOfARecord) {
    combo.SetColumnCount(2);
    combo.SetColumnWidth(0, 60);
    combo.SetColumnWidth(1, 30);
    EXPECT_EQ(combo.SetColumnWidth(5, 99), 2) << "outside the columns";
    EXPECT_EQ(combo.GetColumnWidth(1), 30);
    combo.SetItemText(0, 1, "沪深300");
    combo.SetItemBold(0, TRUE);

    Draw(0);
    ASSERT_EQ(dc.CallsOf("LineTo").size(), 1u);
    // The inset of 1 plus the first column's 60 pixels.
    EXPECT_EQ(dc.CallsOf("LineTo")[0].args[0], 61);
    const auto texts = Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "IF2406");
    EXPECT_EQ(texts[0].args[0], 2);
    EXPECT_EQ(texts[0].args[2], 61);
    EXPECT_EQ(texts[1].text, "沪深300");
    // One pixel past the line at 61. The cell ends at 199, one short of the row's 200, although
    // the column's width of 30 would have ended it at 91.
    EXPECT_EQ(texts[1].args[0], 62);
    EXPECT_EQ(texts[1].args[2], 199) << "the last cell runs to the right edge";
    EXPECT_EQ(texts[1].textColor, RGB(0, 0, 0)) << "a record's default colour is black";
    EXPECT_EQ(texts[1].font.lfWeight, 700);

    Draw(0, ODS_SELECTED);
    // A record whose colour is 0 counts as having none when the row is selected, so a row set to
    // black is also drawn in the highlight colour. The red set next wins over the highlight.
    EXPECT_EQ(Texts()[0].textColor, GetSysColor(COLOR_HIGHLIGHTTEXT)) << "colour 0 keeps the highlight";
    combo.SetItemColor(0, RGB(255, 0, 0));
    Draw(0, ODS_SELECTED);
    EXPECT_EQ(Texts()[0].textColor, RGB(255, 0, 0));

    // The record still holds the text of column 1, but only columns within the count are drawn.
    combo.SetColumnCount(1);
    Draw(0);
    EXPECT_TRUE(dc.CallsOf("LineTo").empty());
    ASSERT_EQ(Texts().size(), 1u);
}

TEST_F(ColumnComboTest, RecordsAreMadeOnUseAndFreedWithTheirRows) {
    EXPECT_EQ(combo.GetItemData(1), 0u);
    EXPECT_TRUE(combo.GetItemText(1, 1).IsEmpty());
    EXPECT_EQ(combo.GetItemData(1), 0u) << "reading a column makes no record";
    combo.SetItemText(1, 2, "x");
    EXPECT_EQ(combo.GetItemUserData(1), 0);
    // The setter returns the row's record, the one SetItemText made above; for a row that does not
    // exist, as with index 5 below, it returns null.
    EXPECT_EQ(combo.SetItemUserData(1, 42), combo.GetItemRecord(1));
    EXPECT_EQ(combo.GetItemUserData(1), 42);
    EXPECT_EQ(combo.GetItemText(1, 2), "x");
    EXPECT_EQ(combo.GetItemText(1, 0), "IF2409");
    EXPECT_EQ(combo.GetItemRecord(2), nullptr);
    EXPECT_EQ(combo.GetItemRecord(-1), nullptr);
    EXPECT_EQ(combo.SetItemUserData(5, 1), nullptr);
    EXPECT_EQ(combo.GetItemUserData(5), 0);

    // Removing rows frees their records (the sanitizer run sees leaks).
    combo.SetItemUserData(0, 7);
    // Takes the record of row 0 with it. Row 1 moves up, and its 42 must now be found at index 0.
    combo.DeleteString(0);
    EXPECT_EQ(combo.GetItemUserData(0), 42) << "the second row moved up with its record";
    combo.AddString("IF2412");
    // Gives the new row a record too, so that ResetContent has two to free.
    combo.SetItemText(1, 1, "y");
    combo.ResetContent();
    EXPECT_EQ(combo.GetCount(), 0);
    combo.AddString("IF2503");
    combo.SetItemText(0, 1, "z");  // freed when the window goes
}
