// What owner-drawn report lists build on: callback texts, sub-item numbers
// of columns, sorting by item data, the row height asked of the owner, the
// column order, the header's item-changing, divider and drag notices, a
// window's scroll-bar geometry and the replaceable colour depth.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/SysColors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dc.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/OemBitmaps.h"
#include "platform/ui/ScreenDepth.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

namespace {

// Parent plays the list's owner: it logs each notice code and answers the three messages these
// tests steer, measuring, callback text and header width changes. Returning TRUE from OnWndMsg
// marks a message as handled, with the answer in *result; everything else goes on to CWnd.
class Parent : public CWnd {
public:
    std::vector<UINT> codes;
    // One entry per text callback, holding the item data that came with the request.
    std::vector<LPARAM> askedData;
    // At 0 no real width is refused, since the test is a strict less-than.
    int refuseWidthBelow = 0;
    int measuredHeight = 0;  // 0: leave WM_MEASUREITEM alone
    int measureCalls = 0;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        if (message == WM_MEASUREITEM && measuredHeight > 0) {
            ++measureCalls;
            // The height goes back through the structure itself. While measuredHeight is 0 this
            // branch is skipped, so the list object gets its chance to answer.
            reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = static_cast<UINT>(measuredHeight);
            *result = TRUE;
            return TRUE;
        }
        if (message == WM_NOTIFY) {
            auto* hdr = reinterpret_cast<NMHDR*>(lParam);
            codes.push_back(hdr->code);
            if (hdr->code == LVN_GETDISPINFOA) {
                auto* info = reinterpret_cast<NMLVDISPINFO*>(lParam);
                askedData.push_back(info->item.lParam);
                const std::string text = "cb" + std::to_string(info->item.iItem) + "." + std::to_string(info->item.iSubItem);
                // The text is copied into the buffer the notice supplies, because the local string
                // is gone once this returns. Row 0, sub-item 1 gives "cb0.1"; strncpy fills the
                // rest of a longer buffer with zeros, which also ends the text.
                strncpy(info->item.pszText, text.c_str(), static_cast<size_t>(info->item.cchTextMax) - 1);
                *result = 0;
                return TRUE;
            }
            if (hdr->code == HDN_ITEMCHANGINGA) {
                // A non-zero result vetoes the change: with a limit of 30, a width of 20 is
                // refused and 60 passes. A notice without an item is let through.
                const auto* nm = reinterpret_cast<NMHEADER*>(lParam);
                *result = nm->pitem && nm->pitem->cxy < refuseWidthBelow;
                return TRUE;
            }
        }
        return CWnd::OnWndMsg(message, wParam, lParam, result);
    }
};

class ListSupportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(AfxEnsureUiRuntime()); }
    void SetUp() override {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    }
    // Destroying the parent window takes its child windows with it, so the tests need not destroy
    // the list themselves.
    void TearDown() override { parent.DestroyWindow(); }
    // Two columns of 80 pixels put the dividers at x = 80 and x = 160; the header test aims its
    // mouse messages by these numbers.
    void MakeList(DWORD style = 0) {
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | style, RECT{0, 0, 300, 200}, &parent, 9));
        list.InsertColumn(0, "a", LVCFMT_LEFT, 80);
        list.InsertColumn(1, "b", LVCFMT_LEFT, 80);
    }
    Parent parent;
    CListCtrl list;
};

// The list object's own answer to the measuring request. A height of 0 leaves the proposed item
// height untouched.
class MeasuredList : public CListCtrl {
public:
    int height = 0;
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override {
        if (height > 0) mis->itemHeight = static_cast<UINT>(height);
    }
};

// Reads the height from the bounds of row 0, so the list needs at least one row; -1 stands for no
// rectangle and cannot match an expected height.
int RowHeightOf(CListCtrl& list) {
    CRect r;
    return list.GetItemRect(0, &r, LVIR_BOUNDS) ? r.Height() : -1;
}

}  // namespace

TEST_F(ListSupportTest, CallbackCellsAskTheParentWithTheItemData) {
    MakeList();
    // The text is the callback marker instead of a string, and 77 is the item data that must come
    // back with the request.
    LVITEM item{LVIF_TEXT | LVIF_PARAM, 0, 0, 0, 0, LPSTR_TEXTCALLBACK, 0, -1, 77, 0};
    ASSERT_EQ(0, list.InsertItem(&item));
    list.SetItemText(0, 1, "plain");
    EXPECT_EQ(CString("cb0.0"), list.GetItemText(0, 0));
    EXPECT_EQ(CString("plain"), list.GetItemText(0, 1));
    ASSERT_FALSE(parent.askedData.empty());
    EXPECT_EQ(77, parent.askedData.back());
    // The marker works for a single sub-item too, and a later plain text replaces it again.
    list.SetItemText(0, 1, LPSTR_TEXTCALLBACK);
    EXPECT_EQ(CString("cb0.1"), list.GetItemText(0, 1));
    list.SetItemText(0, 1, "again");
    EXPECT_EQ(CString("again"), list.GetItemText(0, 1));
}

TEST_F(ListSupportTest, ColumnsKeepTheirSubItemNumberApartFromTheirPosition) {
    MakeList();
    // Inserting at position 0 moves "a" to 1 and "b" to 2, while the new column carries sub-item
    // number 7. Column 2 below is therefore "b", still numbered 1 from its first position.
    list.InsertColumn(0, "c", LVCFMT_LEFT, 40, 7);
    LVCOLUMN col{LVCF_SUBITEM, 0, 0, nullptr, 0, -1, 0, 0};
    ASSERT_TRUE(list.GetColumn(0, &col));
    EXPECT_EQ(7, col.iSubItem);
    ASSERT_TRUE(list.GetColumn(2, &col));
    EXPECT_EQ(1, col.iSubItem) << "inserted at 1 without a number";
    col.iSubItem = 12;
    ASSERT_TRUE(list.SetColumn(2, &col));
    // Overwritten so that the 12 can come only from GetColumn, not from the value left by
    // SetColumn.
    col.iSubItem = -1;
    ASSERT_TRUE(list.GetColumn(2, &col));
    EXPECT_EQ(12, col.iSubItem);
}

TEST_F(ListSupportTest, SortItemsOrdersByItemDataStablyAndFindItemWraps) {
    MakeList();
    const int data[] = {3, 1, 2, 1};
    for (int i = 0; i < 4; ++i) {
        std::string text = std::to_string(i);  // lives until the item is inserted
        LVITEM item{LVIF_TEXT | LVIF_PARAM, i, 0, 0, 0, text.data(), 0, -1, data[i], 0};
        list.InsertItem(&item);
    }
    // The comparison receives the item data of two rows, not their indexes, plus the caller's
    // value, here 1 for ascending. Rows "1" and "3" both hold 1 and must keep their relative
    // order, which gives 1, 3, 2, 0.
    ASSERT_TRUE(list.SortItems([](LPARAM a, LPARAM b, LPARAM sign) { return static_cast<int>((a - b) * sign); }, 1));
    std::vector<std::string> order;
    for (int i = 0; i < 4; ++i) order.emplace_back(list.GetItemText(i, 0).GetString());
    EXPECT_EQ((std::vector<std::string>{"1", "3", "2", "0"}), order);

    // After the sort the rows hold 1, 1, 2, 3. A search for 1 from row 0 finds row 1; from row 1
    // it finds nothing until wrapping brings it round to row 0.
    LVFINDINFO find{LVFI_PARAM, nullptr, 1};
    EXPECT_EQ(1, list.FindItem(&find, 0)) << "searches after the start";
    EXPECT_EQ(-1, list.FindItem(&find, 1));
    find.flags |= LVFI_WRAP;
    EXPECT_EQ(0, list.FindItem(&find, 1));
}

TEST_F(ListSupportTest, OwnerDrawnRowsTakeTheMeasuredHeightAndAskAgainAfterAMove) {
    MeasuredList owned;
    ASSERT_TRUE(owned.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, RECT{0, 0, 300, 200}, &parent, 10));
    owned.InsertColumn(0, "a", LVCFMT_LEFT, 80);
    owned.InsertItem(0, "x");
    // Set after the row is inserted and still expected to count, so the height must not be fixed
    // before a row's rectangle is first requested.
    owned.height = 23;
    EXPECT_EQ(23, RowHeightOf(owned)) << "the list object answers when the parent does not";
    owned.height = 31;
    EXPECT_EQ(23, RowHeightOf(owned)) << "kept until asked again";
    // The size is the one the list already has; the position message itself is what must make the
    // list measure again.
    WINDOWPOS pos{owned.GetSafeHwnd(), nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER};
    owned.SendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    EXPECT_EQ(31, RowHeightOf(owned));
    parent.measuredHeight = 40;
    // A font change is the second trigger for measuring. The list object would still say 31, so 40
    // proves that the parent is asked first.
    owned.SendMessage(WM_SETFONT, 0, 0);
    EXPECT_EQ(40, RowHeightOf(owned)) << "the parent's answer comes first";
    owned.DestroyWindow();
}

TEST_F(ListSupportTest, ColumnOrderArrayGoesToTheHeader) {
    MakeList();
    list.InsertColumn(2, "c", LVCFMT_LEFT, 40);
    // Entry i names the column shown at position i, so column 2 comes first and its header item
    // must start at x = 0.
    int order[3] = {2, 0, 1};
    ASSERT_TRUE(list.SetColumnOrderArray(3, order));
    int back[3] = {-1, -1, -1};
    ASSERT_TRUE(list.GetColumnOrderArray(back, 3));
    EXPECT_EQ(2, back[0]);
    EXPECT_EQ(1, back[2]);
    CRect first;
    list.GetHeaderCtrl()->GetItemRect(2, &first);
    EXPECT_EQ(0, first.left);
    // Column 0 appears twice and column 2 is absent, so this is no permutation and must be
    // refused.
    int bad[3] = {0, 0, 1};
    EXPECT_FALSE(list.SetColumnOrderArray(3, bad));
}

TEST_F(ListSupportTest, HeaderOffersWidthsAndReportsDividerDoubleClicksAndDrops) {
    MakeList();
    CHeaderCtrl* header = list.GetHeaderCtrl();
    ASSERT_NE(header, nullptr);
    parent.refuseWidthBelow = 30;
    // x = 80 is the divider at the right of column 0, so the press starts a resize.
    header->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(80, 5));
    header->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20, 5));  // 20 wide: refused
    header->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 5));  // 60 wide: taken
    header->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(60, 5));
    EXPECT_EQ(60, list.GetColumnWidth(0));
    // The divider now stands at 60, so the second drag has to start there. Its single move
    // proposes 10, which is under the limit of 30.
    header->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 5));
    header->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, 5));
    header->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 5));
    EXPECT_EQ(60, list.GetColumnWidth(0)) << "the refused width never applied";

    parent.codes.clear();
    header->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(60, 5));
    EXPECT_NE(std::find(parent.codes.begin(), parent.codes.end(), HDN_DIVIDERDBLCLICKA), parent.codes.end());

    // Dragging columns into a new order needs this style. With column 0 now 60 wide, x = 100 lies
    // inside column 1, and a drop at 10 falls in the left part of column 0, which puts column 1 in
    // front.
    header->ModifyStyle(0, HDS_DRAGDROP);
    header->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 5));  // on column 1
    header->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(30, 5));
    header->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 5));
    EXPECT_NE(std::find(parent.codes.begin(), parent.codes.end(), HDN_ENDDRAG), parent.codes.end());
    int order[2] = {-1, -1};
    ASSERT_TRUE(header->GetOrderArray(order, 2));
    EXPECT_EQ(1, order[0]);
    EXPECT_EQ(0, order[1]);
}

TEST_F(ListSupportTest, ScrollBarInfoFollowsTheWindowsBarAndColourDepthIsReplaceable) {
    MakeList();
    SCROLLBARINFO info{};
    ASSERT_TRUE(GetScrollBarInfo(list.GetSafeHwnd(), OBJID_VSCROLL, &info));
    EXPECT_TRUE(CRect(info.rcScrollBar).IsRectEmpty()) << "a hidden bar has no rectangle";
    // The range 0 to 99 with a page of 25 has its last position at 99 - 25 + 1 = 75, so the thumb
    // sits at the very end.
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 25, 75, 0};
    ::SetScrollInfo(list.GetSafeHwnd(), SB_VERT, &si, TRUE);
    ASSERT_TRUE(GetScrollBarInfo(list.GetSafeHwnd(), OBJID_VSCROLL, &info));
    CRect window;
    list.GetWindowRect(&window);
    EXPECT_EQ(window.right, info.rcScrollBar.right);
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), info.rcScrollBar.right - info.rcScrollBar.left);
    EXPECT_GT(info.dxyLineButton, 0);
    EXPECT_LT(info.xyThumbTop, info.xyThumbBottom);
    // Thumb offsets count from the top of the bar, so its lowest possible edge is the bar's length
    // less one arrow.
    EXPECT_EQ(info.rcScrollBar.bottom - info.rcScrollBar.top - GetSystemMetrics(SM_CYVSCROLL), info.xyThumbBottom)
        << "at the end of the range the thumb touches the lower arrow";

    CClientDC dc(&list);
    EXPECT_EQ(32, dc.GetDeviceCaps(BITSPIXEL));
    // The depth applies to a DC that already exists. It is shared state, so it goes back to 32
    // before later code or tests read it.
    SetScreenColorDepth(8);
    EXPECT_EQ(8, dc.GetDeviceCaps(BITSPIXEL));
    SetScreenColorDepth(32);
    CBitmap combo;
    ASSERT_TRUE(LoadOEMBitmap(combo, OBM_COMBO));
    const ImageData img = combo.GetImageData();
    EXPECT_EQ(RGB(0, 0, 0), img.ColorAt(5, 4)) << "the arrow";
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), img.ColorAt(0, 0));
}

TEST_F(ListSupportTest, SortedListBoxesPlaceAddedTextInOrder) {
    CListBox box;
    ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | LBS_SORT, RECT{0, 0, 100, 100}, &parent, 11));
    // The texts are added out of order, so a box that merely appended them would fail.
    for (const char* text : {"卖出", "banana", "Apple", "买入", "cherry"}) box.AddString(text);
    std::vector<std::string> order;
    for (int i = 0; i < box.GetCount(); ++i) {
        CString text;
        box.GetText(i, text);
        order.emplace_back(text.GetString());
    }
    EXPECT_EQ((std::vector<std::string>{"Apple", "banana", "cherry", "买入", "卖出"}), order);
    // "zzz" lands between "Apple" and "banana" despite LBS_SORT; the result is the index it was
    // given.
    EXPECT_EQ(1, box.InsertString(1, "zzz")) << "InsertString keeps its place";
}
