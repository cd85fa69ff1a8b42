/*
 * Drives a report-mode list mostly by rendering its window to an image and reading pixels back,
 * since row colours, separators and the empty-list hint cannot be queried otherwise. The fixture
 * gives each test a fresh popup host and a child list with two columns. Tests insert rows, adjust
 * the per-cell looks returned by GetRowAttrs, and only then render, because an image shows the
 * state at the moment it was taken. Cell and item rectangles limit the pixel scans to the area
 * being judged.
 */
#include "controls/DaxListCtrl.h"

#include <gtest/gtest.h>

#include "platform/SysColors.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"
#include "tests/support/TestSupport.h"

namespace {

class DaxListTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(AfxEnsureUiRuntime()); }
    void SetUp() override {
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{0, 0, 300, 200}, &host, 88));
        list.InsertColumn(0, "名称", LVCFMT_LEFT, 100);
        list.InsertColumn(1, "价格", LVCFMT_RIGHT, 120);
    }
    // The child list's window goes with the host, while both C++ objects are still alive.
    void TearDown() override { host.DestroyWindow(); }
    int HeaderBottom() {
        CRect h;
        list.GetHeaderCtrl()->GetClientRect(&h);
        return h.bottom;
    }
    // Channel sum below 300: black gives 0, mid grey (128 each) gives 384 and is not dark. The row
    // separator's RGB(10, 0, 255) sums to 265, so it counts as dark and text scans must avoid it.
    static bool IsDark(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 100; }
    CWnd host;
    CDaxListCtrl list;
};

}  // namespace

TEST_F(DaxListTest, EmptyListShowsTheHintUntilTheFirstRow) {
    EXPECT_TRUE(list.m_bHeaderAttached);
    EXPECT_EQ(list.GetHeaderCtrl(), &list.m_header);
    // Renders anew on each call, so the same lambda sees the list before and after the insertion.
    // The range is half-open: y1 itself is not scanned.
    auto darkIn = [&](int y0, int y1) {
        const ImageData img = RenderWindowToImage(&list);
        int dark = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < img.width; ++x) dark += IsDark(img.ColorAt(x, y));
        return dark;
    };
    const int hb = HeaderBottom();
    EXPECT_GT(darkIn(hb + 10, hb + 40), 0) << "the hint";
    list.InsertItem(0, "");
    CRect row;
    list.GetItemRect(0, &row, LVIR_BOUNDS);
    EXPECT_EQ(darkIn(row.bottom + 1, hb + 40), 0) << "gone with the first row";
}

TEST_F(DaxListTest, RightAlignedTextEndsTenPixelsBeforeACellWithoutImage) {
    const int row = list.InsertItemColored(0, "平安", RGB(0, 0, 0), RGB(255, 255, 255));
    ASSERT_TRUE(list.SetItemText(row, 1, "8888"));
    int count = 0;
    CListCellAttr* attrs = list.GetRowAttrs(row, &count);
    ASSERT_EQ(count, 2);
    // Black on white leaves the digits as the dark pixels to find in this cell.
    attrs[1].backColor = RGB(255, 255, 255);
    attrs[1].textColor = RGB(0, 0, 0);
    const ImageData img = RenderWindowToImage(&list);
    CRect cell;
    ASSERT_TRUE(list.GetCellRect(row, 1, cell));
    // Stays -1 if nothing dark is found, which the assertion below catches. The scan stops two
    // lines short of the cell's bottom to keep clear of the separator line.
    int last = -1;
    for (int y = cell.top; y < cell.bottom - 2; ++y)
        for (int x = cell.left; x < cell.right; ++x)
            if (IsDark(img.ColorAt(x, y))) last = std::max(last, x);
    ASSERT_GE(last, 0);
    // Together the two bounds allow a few pixels for the glyph's own side bearing: with a right
    // edge at 220, the last dark pixel must lie from 206 to 209.
    EXPECT_LT(last, cell.right - 10);
    EXPECT_GE(last, cell.right - 14);
}

TEST_F(DaxListTest, OddRowsCarryTheDottedSeparatorAndDisabledRowsAreGrey) {
    for (int i = 0; i < 4; ++i) list.InsertItemColored(i, "行", RGB(0, 0, 0), RGB(255, 255, 255));
    list.GetRowAttrs(2)[0].rowEnabled = 0;
    const ImageData img = RenderWindowToImage(&list);
    for (int i = 0; i < 4; ++i) {
        CRect cell;
        ASSERT_TRUE(list.GetCellRect(i, 1, cell));
        int dots = 0;
        // The separator is looked for on the last pixel line of the row, across the whole image,
        // by exact colour.
        for (int x = 0; x < img.width; ++x) dots += img.ColorAt(x, cell.bottom - 1) == RGB(10, 0, 255);
        EXPECT_EQ(dots > 0, i % 2 == 1) << "row " << i;
    }
    CRect grey;
    ASSERT_TRUE(list.GetCellRect(2, 0, grey));
    bool seenGrey = false;
    for (int y = grey.top; y < grey.bottom; ++y)
        for (int x = grey.left; x < grey.right; ++x) seenGrey |= img.ColorAt(x, y) == GetSysColor(COLOR_GRAYTEXT);
    EXPECT_TRUE(seenGrey);
    const std::string dir = testsupport::MakeScratchDir("dax_list");
    EXPECT_TRUE(SaveImageDataToPng(img, (dir + "dax_list.png").c_str()));
}

TEST_F(DaxListTest, NumbersTakeTheirDecimalsAndCellsCheckTheirRange) {
    const int row = list.InsertItem(0, "x");
    struct Case {
        float value;
        int decimals;
        const char* text;
    } cases[] = {{3.14159f, 2, "3.14"}, {3.14159f, 0, "3"}, {-0.5f, 1, "-0.5"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(list.SetItemNumber(row, 1, c.value, c.decimals));
        EXPECT_EQ(list.GetItemText(row, 1), CString(c.text)) << c.text;
    }
    // The row has columns 0 and 1, so 2 is the first index out of range.
    EXPECT_FALSE(list.SetItemText(row, 2, "no column"));
    EXPECT_FALSE(list.SetItemText(5, 0, "no row"));
    CRect r;
    EXPECT_FALSE(list.GetCellRect(-1, 0, r));
    EXPECT_EQ(list.InsertItemColored(-1, "bad", 0, 0), -1);
}

TEST_F(DaxListTest, RowsOlderThanAColumnDrawThatColumnWithDefaults) {
    // Inserted while there are two columns, so its attribute array has two entries and is not
    // extended by the third column. Code indexing it by column has to check the count first.
    const int row = list.InsertItem(0, "旧行");
    list.InsertColumn(2, "新列", LVCFMT_CENTER, 60);
    list.SetItemText(row, 2, "新");
    int count = 0;
    list.GetRowAttrs(row, &count);
    EXPECT_EQ(count, 2) << "the row keeps the looks it was made with";
    const ImageData img = RenderWindowToImage(&list);  // draws the third cell from the defaults
    CRect cell;
    ASSERT_TRUE(list.GetCellRect(row, 2, cell));
    // Just inside the corner, away from the centred text, so this reads the background.
    EXPECT_EQ(img.ColorAt(cell.left + 1, cell.top + 1), GetSysColor(COLOR_WINDOW));
    list.DeleteAllItems();
    EXPECT_EQ(list.GetItemCount(), 0);
}

TEST_F(DaxListTest, HeaderDividersDoNotMove) {
    CHeaderCtrl* header = list.GetHeaderCtrl();
    CRect item;
    header->GetItemRect(0, &item);
    // The press lands on the divider after column 0; if it could be dragged, the width would
    // become about 140.
    SimulateMouseDown(header, {item.right, item.CenterPoint().y});
    SimulateMouseMove(header, {item.right + 40, item.CenterPoint().y});
    SimulateMouseUp(header, {item.right + 40, item.CenterPoint().y});
    EXPECT_EQ(list.GetColumnWidth(0), 100);
}
