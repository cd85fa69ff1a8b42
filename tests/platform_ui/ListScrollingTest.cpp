// The report list's horizontal scrolling and its own bars, the list box's
// multiple selection and the image list's blends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/SysColors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dc.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/MemDC.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

namespace {

// Counts the scroll messages a subclass of the list sees.
class CountingList : public CListCtrl {
public:
    // The whole wParam is kept: the scroll code is in the low word, and a thumb position may fill
    // the high word.
    std::vector<WPARAM> vscrolls;
    std::vector<WPARAM> hscrolls;

protected:
    // Recording comes before the base class acts, and the steps the list sends itself from a press
    // on its bar pass through here as well.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_VSCROLL) vscrolls.push_back(wParam);
        if (message == WM_HSCROLL) hscrolls.push_back(wParam);
        return CListCtrl::WindowProc(message, wParam, lParam);
    }
};

class ListScrollingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(AfxEnsureUiRuntime()); }
    void SetUp() override {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 500, 400, nullptr, nullptr));
    }
    void TearDown() override { parent.DestroyWindow(); }
    // Three columns of 150 make 450 pixels in a list 300 wide, so 150 pixels are left to scroll
    // sideways. Each row's text is its index. It can run again once the list window is destroyed.
    void MakeList(DWORD style, int rows) {
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | style, RECT{0, 0, 300, 200}, &parent, 9));
        for (int c = 0; c < 3; ++c) list.InsertColumn(c, ("c" + std::to_string(c)).c_str(), LVCFMT_LEFT, 150);
        for (int i = 0; i < rows; ++i) list.InsertItem(i, std::to_string(i).c_str());
    }
    int Origin() {
        // Starting from -1 keeps a call that fills in nothing from looking like an unscrolled
        // list.
        POINT origin{-1, -1};
        EXPECT_TRUE(list.GetOrigin(&origin));
        return origin.x;
    }
    // Turns the bar's screen rectangle into client coordinates, which Press and the mouse messages
    // need. A hidden bar gives an empty rectangle, so callers test IsRectEmpty first.
    CRect BarRect(LONG id) {
        SCROLLBARINFO info{};
        info.cbSize = sizeof info;
        EXPECT_TRUE(GetScrollBarInfo(list.GetSafeHwnd(), id, &info));
        CRect rect(info.rcScrollBar);
        if (!rect.IsRectEmpty()) list.ScreenToClient(&rect);
        return rect;
    }
    // A full click in client coordinates. The bars are reached through the same client messages as
    // the rows, so the list itself must tell the two apart.
    void Press(CPoint point) {
        list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
        list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
    }
    CWnd parent;
    CountingList list;
};

}  // namespace

TEST_F(ListScrollingTest, ColumnsAndHeaderScrollSidewaysWithinTheColumnsWidth) {
    MakeList(0, 3);
    list.SendMessage(WM_HSCROLL, SB_LINERIGHT);
    const int line = Origin();
    EXPECT_GT(line, 0);
    CRect cell;
    ASSERT_TRUE(list.GetSubItemRect(0, 1, LVIR_BOUNDS, cell));
    // Column 1 starts at 150 unscrolled, and each scrolled pixel moves it one to the left.
    EXPECT_EQ(150 - line, cell.left);
    CRect row;
    ASSERT_TRUE(list.GetItemRect(0, &row, LVIR_BOUNDS));
    EXPECT_EQ(-line, row.left) << "rows start left of the client area";
    CRect header;
    list.GetHeaderCtrl()->GetWindowRect(&header);
    list.ScreenToClient(&header);
    EXPECT_EQ(-line, header.left) << "the header moves with the columns";

    list.SendMessage(WM_HSCROLL, SB_RIGHT);
    EXPECT_EQ(450 - 300, Origin()) << "no further than the last column's right edge";
    UINT flags = 0;
    // Scrolled by 150, client x = 10 is content x = 160, inside column 1 (150 to 300). The row
    // rectangle was read before this scroll, but just its vertical centre is used and that has not
    // moved.
    const int item = list.HitTest(CPoint(10, row.CenterPoint().y), &flags);
    LVHITTESTINFO info{{10, row.CenterPoint().y}, 0, -1, -1};
    list.SubItemHitTest(&info);
    EXPECT_EQ(0, item);
    EXPECT_EQ(1, info.iSubItem) << "column 1 now starts at the left edge";

    // An overshoot to the left stops at 0 and still counts as success.
    ASSERT_TRUE(list.Scroll(CSize(-1000, 0)));
    EXPECT_EQ(0, Origin());
}

TEST_F(ListScrollingTest, AListMadeWithBarsKeepsThemAndTakesPressesThereAsABarDoes) {
    MakeList(WS_VSCROLL | WS_HSCROLL, 40);
    list.UpdateWindow();
    const CRect vbar = BarRect(OBJID_VSCROLL);
    const CRect hbar = BarRect(OBJID_HSCROLL);
    ASSERT_FALSE(vbar.IsRectEmpty()) << "40 rows do not fit";
    ASSERT_FALSE(hbar.IsRectEmpty()) << "450 pixels of columns do not fit";
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(::GetScrollInfo(list.GetSafeHwnd(), SB_VERT, &si));
    // Rows count from 0, so 40 of them end at 39.
    EXPECT_EQ(39, si.nMax);
    EXPECT_EQ(static_cast<UINT>(list.GetCountPerPage()), si.nPage);
    CRect header;
    list.GetHeaderCtrl()->GetWindowRect(&header);
    list.ScreenToClient(&header);
    EXPECT_EQ(vbar.left, header.right) << "the header leaves the bar its room";

    const int arrow = GetSystemMetrics(SM_CYVSCROLL);
    // Half an arrow up from the bar's end is the middle of the lower arrow.
    Press(CPoint(vbar.CenterPoint().x, vbar.bottom - arrow / 2));
    EXPECT_EQ(1, list.GetTopIndex()) << "the lower arrow scrolls a line";
    // Guards the two indexed reads below: one step on the press, then the end of scrolling on the
    // release.
    ASSERT_GE(list.vscrolls.size(), 2u);
    EXPECT_EQ(static_cast<WPARAM>(SB_LINEDOWN), list.vscrolls[0]) << "the list sends itself the bar's steps";
    EXPECT_EQ(static_cast<WPARAM>(SB_ENDSCROLL), list.vscrolls[1]);
    EXPECT_EQ(-1, list.GetNextItem(-1, LVNI_SELECTED)) << "a press on the bar selects nothing";

    // Two pixels above the lower arrow is channel, since the thumb is still near the top with row
    // 1 as the first row.
    Press(CPoint(vbar.CenterPoint().x, vbar.bottom - arrow - 2));
    EXPECT_EQ(1 + list.GetCountPerPage(), list.GetTopIndex()) << "the channel below the thumb scrolls a page";

    // The thumb dragged to the bar's end shows the last page.
    SCROLLBARINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetScrollBarInfo(list.GetSafeHwnd(), OBJID_VSCROLL, &info));
    // The thumb offsets are relative to the bar, so the bar's top is added to get the client y of
    // the thumb's middle, where the drag must take hold.
    const int thumb = vbar.top + (info.xyThumbTop + info.xyThumbBottom) / 2;
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(vbar.CenterPoint().x), static_cast<WORD>(thumb)));
    // The pointer goes past the thumb's last position, into the arrow, so the result also shows
    // that the drag stops at the last full page, 40 rows less one page.
    list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(vbar.CenterPoint().x), static_cast<WORD>(vbar.bottom)));
    list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(vbar.CenterPoint().x), static_cast<WORD>(vbar.bottom)));
    EXPECT_EQ(40 - list.GetCountPerPage(), list.GetTopIndex());

    const int hArrow = GetSystemMetrics(SM_CXHSCROLL);
    Press(CPoint(hbar.right - hArrow / 2, hbar.CenterPoint().y));
    EXPECT_GT(Origin(), 0) << "the right arrow scrolls the columns";
    ASSERT_FALSE(list.hscrolls.empty());
    EXPECT_EQ(static_cast<WPARAM>(SB_LINERIGHT), list.hscrolls.front());
}

TEST_F(ListScrollingTest, BarsStayHiddenWhenEverythingFitsOrTheListHasNone) {
    MakeList(WS_VSCROLL, 3);
    list.UpdateWindow();
    EXPECT_TRUE(BarRect(OBJID_VSCROLL).IsRectEmpty()) << "3 rows fit";
    list.DestroyWindow();

    // The rows overflow here, but without WS_VSCROLL no bar may appear.
    MakeList(0, 40);
    list.UpdateWindow();
    EXPECT_TRUE(BarRect(OBJID_VSCROLL).IsRectEmpty()) << "made without bars";
    CRect row;
    ASSERT_TRUE(list.GetItemRect(0, &row, LVIR_BOUNDS));
    // x = 295 of 300 is where a vertical bar would lie; without one, the press must select row 0.
    Press(CPoint(295, row.CenterPoint().y));
    EXPECT_EQ(0, list.GetNextItem(-1, LVNI_SELECTED)) << "the right edge is the row's";
}

TEST_F(ListScrollingTest, ExtendedSelectionListBoxesKeepSeveralRows) {
    CListBox box;
    ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | LBS_EXTENDEDSEL, RECT{0, 0, 100, 100}, &parent, 11));
    for (const char* text : {"a", "b", "c", "d"}) box.AddString(text);
    EXPECT_EQ(0, box.GetSelCount());
    box.SetSel(0);
    box.SetSel(2);
    EXPECT_EQ(2, box.GetSelCount());
    // Filled with -1 so that the entries checked below must come from GetSelItems.
    int rows[4] = {-1, -1, -1, -1};
    EXPECT_EQ(2, box.GetSelItems(4, rows));
    EXPECT_EQ(0, rows[0]);
    EXPECT_EQ(2, rows[1]);
    EXPECT_EQ(1, box.GetSel(2));
    EXPECT_EQ(0, box.GetSel(1));
    // Index -1 addresses all rows at once, here to clear them.
    box.SetSel(-1, FALSE);
    EXPECT_EQ(0, box.GetSelCount());
    box.SetCurSel(3);
    EXPECT_EQ(1, box.GetSelCount()) << "SetCurSel selects that one row";
    // With four rows the valid indexes are 0 to 3.
    EXPECT_EQ(LB_ERR, box.SetSel(9));

    CListBox single;
    ASSERT_TRUE(single.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 100, 100}, &parent, 12));
    single.AddString("x");
    EXPECT_EQ(LB_ERR, single.GetSelCount()) << "a single-selection list has no selection count";
    EXPECT_EQ(LB_ERR, single.SetSel(0));
}

TEST_F(ListScrollingTest, ImagesBlendWithTheHighlightAndCanKeepEveryPixel) {
    CImageList images;
    ASSERT_TRUE(images.Create(4, 4, ILC_COLOR32 | ILC_MASK, 1, 0));
    ImageData strip;
    strip.width = 8;
    strip.height = 4;
    // 8 by 4 pixels, one 0xAARRGGBB value each, opaque. At an image width of 4 the strip holds two
    // images, and Add returns the index of the first.
    strip.argb.assign(32, 0xFF0000FFu);  // blue
    // Column 4 of the strip is the left column of the second image: entries 4, 12, 20 and 28.
    for (int y = 0; y < 4; ++y) strip.argb[static_cast<size_t>(y * 8 + 4)] = 0xFFFFFFFFu;  // white in the second image
    ASSERT_EQ(0, images.Add(strip, CLR_NONE));
    ASSERT_EQ(2, images.GetImageCount());
    // Three cells of 4 pixels, one per draw, on green so that a pixel wrongly masked out would
    // show the background.
    CRecordingDC dc(12, 4);
    dc.FillSolidRect(0, 0, 12, 4, RGB(0, 255, 0));
    images.Draw(&dc, 1, POINT{0, 0}, ILD_TRANSPARENT);
    images.Draw(&dc, 0, POINT{4, 0}, ILD_TRANSPARENT | ILD_FOCUS);
    images.Draw(&dc, 0, POINT{8, 0}, ILD_TRANSPARENT | ILD_SELECTED);
    const ImageData img = dc.GetImageData();
    EXPECT_EQ(RGB(255, 255, 255), img.ColorAt(0, 0)) << "CLR_NONE masks no colour";
    const COLORREF h = GetSysColor(COLOR_HIGHLIGHT);
    // Weighs image and highlight in whole percent, rounding down. For a blue of 255 and a
    // highlight channel of 100, a share of 25 gives (19125 + 2500) / 100 = 216, and a share of 50
    // gives 177.
    const auto mix = [](int c, int hc, int share) { return (c * (100 - share) + hc * share) / 100; };
    EXPECT_EQ(RGB(mix(0, GetRValue(h), 25), mix(0, GetGValue(h), 25), mix(255, GetBValue(h), 25)), img.ColorAt(4, 0));
    EXPECT_EQ(RGB(mix(0, GetRValue(h), 50), mix(0, GetGValue(h), 50), mix(255, GetBValue(h), 50)), img.ColorAt(8, 0));
}
