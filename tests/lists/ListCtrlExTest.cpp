/*
 * Drives an extended list control through window messages and direct engine calls, then checks its
 * state, rendered pixels and callbacks. The fixture gives each test a visible host with a child
 * list of three 100-pixel columns and three rows whose data are 500 to 502. The engine counts
 * logical columns, whose numbers stay put while one is hidden; the header and the native list
 * count only the columns present. A sort column is one-based and signed: 2 is logical column 1
 * ascending, -2 the same descending, 0 none. Notifications from the list are sent to the host, its
 * parent, and reach the engine from there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "lists/ext/ListCtrlEx.h"
#include "platform/ui/Cursor.h"
#include "lists/ext/ListViewEx.h"
#include "platform/SysColors.h"
#include "platform/ui/Dc.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/ScreenDepth.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Menu.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WindowFromPoint.h"
#include "platform/ui/WinApp.h"
#include "tests/support/TestSupport.h"

namespace {

// Adds no handlers, so a WM_NOTIFY sent to it gets CWnd's own treatment, which hands the
// notification back to the list that it names.
class ExHost : public CWnd {};

class ExListTest : public ::testing::Test {
protected:
    // The UI runtime has to exist before a window is created, so this runs once ahead of the
    // fixture's first SetUp.
    static void SetUpTestSuite() { ASSERT_TRUE(AfxEnsureUiRuntime()); }
    void SetUp() override {
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 420, 300, nullptr, nullptr));
        // LVS_SHOWSELALWAYS keeps a selection visible without the focus, so a test can look for
        // the selection in a rendered picture without focusing the list first.
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS,
                                RECT{10, 10, 400, 280}, &host, 31));
        // Equal widths keep the coordinates simple: column c spans c * 100 to c * 100 + 100 until
        // a test resizes, hides or reorders something.
        for (int c = 0; c < 3; ++c) list.InsertColumn(c, ("列" + std::to_string(c)).c_str(), LVCFMT_LEFT, 100);
        for (int i = 0; i < 3; ++i) {
            std::string text = "行" + std::to_string(i);  // outlives the insertion
            // The data value 500 + i identifies a row independently of its index, which lets the
            // sorting and searching tests tell which row ended up where.
            LVITEM item{LVIF_TEXT | LVIF_PARAM, i, 0, 0, 0, text.data(), 0, 0, 500 + i, 0};
            list.InsertItem(&item);
            SetText(i, 1, ("b" + std::to_string(i)).c_str());
            SetText(i, 2, ("c" + std::to_string(i)).c_str());
        }
    }
    // Destroying the host takes the child list's window with it, before the list object itself is
    // destructed.
    void TearDown() override { host.DestroyWindow(); }
    CListCtrlExImpl& engine() { return list.Engine(); }
    // Texts go through the engine (LVM_SETITEM); LVM_SETITEMTEXT of this
    // class goes straight to the native list.
    void SetText(int item, int column, const char* text) {
        // LVITEM has one non-const text pointer for reading and writing; setting an item only
        // reads through it, which makes the cast acceptable.
        LVITEM lv{LVIF_TEXT, item, column, 0, 0, const_cast<LPSTR>(text), 0, 0, 0, 0};
        ASSERT_TRUE(list.SetItem(&lv));
    }
    // Asks the native list directly, past the control's own message handling, to see what is
    // really stored there. The column is a native index, so it shifts when a column to its left is
    // hidden. Text beyond 63 bytes is cut off, and the zeroed buffer gives an empty string if
    // nothing is written.
    CString NativeText(int item, int physical) {
        char buffer[64] = {};
        LVITEM lv{LVIF_TEXT, item, physical, 0, 0, buffer, sizeof buffer, 0, 0, 0};
        list.DefWindowProc(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&lv));
        return buffer;
    }
    ExHost host;
    CListCtrlEx list;
};

}  // namespace

// Hiding takes the column out of the header instead of shrinking it, so logical 2 becomes native
// 1. The hidden column's width and texts must survive meanwhile and return when it is shown again.
TEST_F(ExListTest, HiddenColumnsKeepTheirTextsAwayFromTheNativeList) {
    engine().SetColumnHideable(1, true);
    engine().ShowColumn(1, false);
    EXPECT_EQ(2, list.GetHeaderCtrl()->GetItemCount());
    EXPECT_EQ(0, list.GetColumnWidth(1));
    SetText(0, 1, "藏起来");
    EXPECT_EQ(CString("藏起来"), list.GetItemText(0, 1)) << "answered from the record";
    // Native column 1 now belongs to logical 2, so a write that ignored the hiding would land in
    // the neighbour's cell and show up here.
    EXPECT_NE(CString("藏起来"), NativeText(0, 1)) << "the native list never had it";
    EXPECT_EQ(CString("c0"), list.GetItemText(0, 2)) << "logical 2 is native 1";
    engine().ShowColumn(1, true);
    EXPECT_EQ(3, list.GetHeaderCtrl()->GetItemCount());
    EXPECT_EQ(100, list.GetColumnWidth(1)) << "the width comes back";
    EXPECT_EQ(CString("藏起来"), list.GetItemText(0, 1));
    EXPECT_EQ(CString("c0"), list.GetItemText(0, 2));
    // The hide request is simply ignored for a column that is not hideable; the call reports
    // nothing, so the visibility is checked.
    engine().SetColumnHideable(2, false);
    engine().ShowColumn(2, false);
    EXPECT_TRUE(engine().IsColumnVisible(2)) << "only hideable columns hide";
}

TEST_F(ExListTest, TheSortColumnFollowsInsertsAndDeletes) {
    // Sort 2 is column 1: deleting column 1 clears the sort, while deleting column 2 to its right
    // changes nothing. Sort -3 is column 2 descending; deleting column 0 moves it to column 1,
    // giving -2 with the direction kept.
    struct Case {
        int sort;
        int deleted;
        int expected;
    } deletes[] = {{2, 1, 0}, {2, 2, 2}, {-3, 0, -2}, {3, 0, 2}};
    for (const Case& c : deletes) {
        engine().SetSortColumn(c.sort);
        ASSERT_TRUE(list.DeleteColumn(c.deleted));
        EXPECT_EQ(c.expected, engine().GetSortColumn()) << c.sort << " delete " << c.deleted;
        // Puts the list back to three columns for the next case. The insert may shift the sort
        // column again, which does no harm because each case sets its own first.
        list.InsertColumn(c.deleted, "again", LVCFMT_LEFT, 50);
    }
    // Column 0 descending; the insert in front of it pushes it to column 1, hence -2. An index
    // past the last column is refused by both the insert and the delete.
    engine().SetSortColumn(-1);
    list.InsertColumn(0, "前", LVCFMT_LEFT, 40);
    EXPECT_EQ(-2, engine().GetSortColumn());
    EXPECT_EQ(-1, list.InsertColumn(9, "x", LVCFMT_LEFT, 40));
    EXPECT_FALSE(list.DeleteColumn(9));
}

TEST_F(ExListTest, ItemDataIsTheCallersAndFindByDataWraps) {
    EXPECT_EQ(501u, list.GetItemData(1));
    LVFINDINFO find{LVFI_PARAM, nullptr, 500};
    // The search starts after the given item, so from item 0 it looks at 1 and 2 and misses 500 in
    // item 0. With wrapping, the search from item 1 goes on to 2 and then round to 0.
    EXPECT_EQ(-1, list.FindItem(&find, 0));
    find.flags |= LVFI_WRAP;
    EXPECT_EQ(0, list.FindItem(&find, 1));
    // Returning b - a sorts in descending order: 502, 501, 500. That works only if the callback
    // receives the callers' values and not whatever the engine may keep in the native item.
    ASSERT_TRUE(list.SortItems([](LPARAM a, LPARAM b, LPARAM) { return static_cast<int>(b - a); }, 0));
    EXPECT_EQ(502u, list.GetItemData(0)) << "the comparison sees the caller's data";
    EXPECT_EQ(CString("行2"), list.GetItemText(0, 0));
    EXPECT_TRUE(list.DeleteItem(0));
    EXPECT_EQ(2, list.GetItemCount());
}

TEST_F(ExListTest, ExtendedStyleCopyAndColumnClicks) {
    // wParam is the mask and lParam the style. The first call has mask 0 and sets both bits; the
    // second masks the grid lines alone and clears them, leaving full row select; the third has
    // mask 0 again and drops that too.
    list.SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    list.SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES, 0);
    EXPECT_EQ(static_cast<DWORD>(LVS_EX_FULLROWSELECT), list.GetExtendedStyle());
    list.SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_UNDERLINEHOT);
    EXPECT_EQ(static_cast<DWORD>(LVS_EX_UNDERLINEHOT), list.GetExtendedStyle()) << "mask 0 replaces the copy";

    std::vector<int> seen;
    // The first click on column 1 gives 2, the second -2 and the third 2 again, so repeated clicks
    // alternate direction and do not return to unsorted. Moving to column 2 starts ascending with
    // 3.
    for (int column : {1, 1, 1, 2}) {
        // A column click carries the column in iSubItem, with iItem set to -1. It goes to the host
        // because a list sends its notifications to its parent.
        NMLISTVIEW nm{NMHDR{list.GetSafeHwnd(), 31, LVN_COLUMNCLICK}, -1, column, 0, 0, 0, POINT{0, 0}, 0};
        host.SendMessage(WM_NOTIFY, 31, reinterpret_cast<LPARAM>(&nm));
        seen.push_back(engine().GetSortColumn());
    }
    EXPECT_EQ((std::vector<int>{2, -2, 2, 3}), seen);
}

TEST_F(ExListTest, StateBlocksRoundTripAndDamagedOnesChangeNothing) {
    engine().SetColumnHideable(2, true);
    engine().ShowColumn(2, false);
    engine().SetSortColumn(-2);
    list.SetColumnWidth(0, 77);
    const std::vector<BYTE> block = engine().BuildStateBlock();
    // An eight-byte head is followed by nine bytes for each column: 8 + 9 * 3 = 35 bytes here.
    ASSERT_EQ(8u + 9u * 3u, block.size());
    // Visibility, sort and width are all moved away from the saved values, so the checks after
    // ApplyStateBlock can pass only if the block restores the three of them.
    engine().ShowColumn(2, true);
    engine().SetSortColumn(0);
    list.SetColumnWidth(0, 30);
    EXPECT_TRUE(engine().ApplyStateBlock(block.data(), static_cast<UINT>(block.size())));
    EXPECT_FALSE(engine().IsColumnVisible(2));
    EXPECT_EQ(-2, engine().GetSortColumn());
    EXPECT_EQ(77, list.GetColumnWidth(0));

    std::vector<BYTE> other = block;
    other[0] = 4;  // another column count: ignored, success
    EXPECT_TRUE(engine().ApplyStateBlock(other.data(), static_cast<UINT>(other.size())));
    // Ten bytes are too few for three columns, yet this also counts as success. A block that does
    // not fit is passed over, whereas damaged content in a fitting block is an error.
    EXPECT_TRUE(engine().ApplyStateBlock(block.data(), 10));
    // Offset 4 lies in the head. The column records start at 8, 17 and 26, with the display order
    // at byte 5 of a record. The cases make the first order -1, repeat order 0 in the second
    // record, and give the third order 3, past the last valid value 2.
    struct Damage {
        size_t at;
        BYTE value;
    } damages[] = {{4, 9}, {8 + 5, 0xFF}, {8 + 9 + 5, 0}, {8 + 18 + 5, 3}};
    for (const Damage& d : damages) {
        std::vector<BYTE> bad = block;
        bad[d.at] = d.value;
        if (d.value == 0xFF) bad[d.at + 1] = bad[d.at + 2] = bad[d.at + 3] = 0xFF;  // order -1
        // A marker that differs from the saved sort: if a bad block were applied even in part
        // before its damage was noticed, this 1 could be overwritten. Validation therefore has to
        // be complete before the first change.
        engine().SetSortColumn(1);
        EXPECT_FALSE(engine().ApplyStateBlock(bad.data(), static_cast<UINT>(bad.size()))) << d.at;
        EXPECT_EQ(1, engine().GetSortColumn()) << "nothing applied";
    }
}

TEST_F(ExListTest, TintBrightensOrDarkensAndNeedsColour) {
    // Channels rise by a tenth and stop at 255: 100 becomes 110, 200 becomes 220, and 240 would be
    // 264 but is capped. White cannot get brighter, so it is darkened to 247.
    struct Case {
        COLORREF back;
        COLORREF tint;
    } cases[] = {{RGB(255, 255, 255), RGB(247, 247, 247)},
                 {RGB(240, 250, 100), RGB(255, 255, 110)},
                 {RGB(0, 50, 200), RGB(0, 55, 220)}};
    for (const Case& c : cases) {
        list.SendMessage(LVM_SETBKCOLOR, 0, static_cast<LPARAM>(c.back));
        // Turning the tint off first makes the next call enable it afresh, after the background
        // has changed.
        engine().SetSortColumnTint(false, 0);
        engine().SetSortColumnTint(true, 1);
        EXPECT_EQ(c.tint, engine().GetTintColor());
    }
    engine().SetSortColumnTint(false, 0);
    // With an 8-bit screen the request to enable the tint is refused and it stays off.
    SetScreenColorDepth(8);
    engine().SetSortColumnTint(true, 1);
    EXPECT_FALSE(engine().IsTintEnabled());
    // The depth is set outside the fixture's objects and outlasts the test, so it goes back to 32
    // for those that follow.
    SetScreenColorDepth(32);
}

TEST_F(ExListTest, FontHeightSetsRowsAndLineScrollsRepaintOnce) {
    LOGFONT lf{};
    // A negative height asks for characters 12 pixels high, not for a cell of that height. The
    // rows must adapt although the font arrives after the items were inserted.
    lf.lfHeight = -12;
    CFont font;
    font.CreateFontIndirect(&lf);
    list.SetFont(&font);
    CRect row;
    ASSERT_TRUE(list.GetItemRect(0, &row, LVIR_BOUNDS));
    EXPECT_EQ(24, row.Height());
    list.SendMessage(WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(1, list.ScrollRepaints());
    // Dragging the thumb must not add to the count, so it still stands at 1 from the line scroll
    // before.
    list.SendMessage(WM_VSCROLL, SB_THUMBTRACK);
    EXPECT_EQ(1, list.ScrollRepaints());
}

TEST_F(ExListTest, OverlayFollowsTheBarAndPaintsOnlyLongBars) {
    list.AttachScrollOverlay();
    CScrollBarOverlay& overlay = list.Overlay();
    ASSERT_NE(nullptr, overlay.GetSafeHwnd());
    CRect rect;
    overlay.GetWindowRect(&rect);
    EXPECT_TRUE(rect.IsRectEmpty()) << "no bar, no overlay";
    // A page of 20 in a range of 0 to 99 leaves something to scroll, which is what makes the
    // native bar appear.
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 20, 0, 0};
    ::SetScrollInfo(list.GetSafeHwnd(), SB_VERT, &si, TRUE);
    // The overlay was attached while there was no bar and is still empty, so it is told to look
    // again before its rectangle is measured.
    overlay.Reposition();
    overlay.GetWindowRect(&rect);
    CRect window;
    list.GetWindowRect(&window);
    EXPECT_EQ(window.right, rect.right);
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), rect.Width());
    CRecordingDC dc(rect.Width(), rect.Height());
    EXPECT_TRUE(overlay.PaintBar(&dc));
    const ImageData img = dc.GetImageData();
    EXPECT_EQ(RGB(130, 130, 130), img.ColorAt(0, rect.Height() / 2)) << "outer frame";
    EXPECT_EQ(RGB(30, 30, 30), img.ColorAt(1, rect.Height() / 2)) << "inner frame";
    // The mouse passes through it to the list's own bar.
    EXPECT_EQ(list.GetSafeHwnd(), ::WindowFromPoint(rect.CenterPoint()));

    // Exactly 45 pixels high, the limit itself, which shows that the bound is inclusive: PaintBar
    // declines and returns false.
    list.SetWindowPos(nullptr, 0, 0, 390, 45, SWP_NOMOVE | SWP_NOZORDER);
    CRecordingDC small(20, 45);
    EXPECT_FALSE(overlay.PaintBar(&small)) << "45 pixels or less";
}

TEST_F(ExListTest, PictureOfHiddenColumnSortMarkTintHotItemAndOverlay) {
    // Adds rows 3 to 29 to the fixture's three. The resulting 30 rows agree with the scroll range
    // 0 to 29 set further down.
    for (int i = 3; i < 30; ++i) {
        std::string text = "行" + std::to_string(i);  // outlives the insertion
        LVITEM item{LVIF_TEXT | LVIF_PARAM, i, 0, 0, 0, text.data(), 0, 0, 500 + i, 0};
        list.InsertItem(&item);
        SetText(i, 1, ("b" + std::to_string(i)).c_str());
        SetText(i, 2, ("c" + std::to_string(i)).c_str());
    }
    engine().SetColumnHideable(1, true);
    engine().ShowColumn(1, false);
    // Sort 3 is logical column 2 ascending. With column 1 hidden that is native column 1, which is
    // why the header is asked about item 1 below.
    engine().EnableSortMarks(true, 3);
    engine().SetSortColumnTint(true, 3);
    list.SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_ONECLICKACTIVATE | LVS_EX_UNDERLINEHOT);
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 29, 10, 0, 0};
    ::SetScrollInfo(list.GetSafeHwnd(), SB_VERT, &si, TRUE);
    list.AttachScrollOverlay();
    CRect bar;
    list.Overlay().GetWindowRect(&bar);
    EXPECT_FALSE(bar.IsRectEmpty()) << "the overlay lies over the bar";
    CRect row;
    list.GetItemRect(4, &row, LVIR_BOUNDS);
    // Item 4 becomes the hot one while item 1 is selected, so the picture shows the two states on
    // different rows.
    list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(row.left + 20, row.CenterPoint().y));
    EXPECT_EQ(4, engine().GetHotItem());
    HDITEM hdi{HDI_FORMAT, 0, nullptr, nullptr, 0, 0, 0, -1, 0};
    list.GetHeaderCtrl()->GetItem(1, &hdi);
    EXPECT_TRUE(hdi.fmt & HDF_SORTUP) << "logical 2 is native 1";
    // Setting the variable to a directory keeps the picture there for viewing; otherwise it goes
    // to a scratch directory. The test checks that the picture is written, not what it looks like.
    const char* keep = std::getenv("CORVEL_TEST_OUTPUT");
    const std::string dir = keep ? std::string(keep) + "/" : testsupport::MakeScratchDir("ext_list_png");
    EXPECT_TRUE(RenderWindowToPng(&host, (dir + "ext-list.png").c_str()));
}

// One-click activation: the hand over an item's label, the arrow off it;
// a press and a release show the cursor the tracking chose, whatever
// another window set in between.
TEST_F(ExListTest, APressAndAReleaseShowTheHotTrackingsCursorAgain) {
    list.SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_ONECLICKACTIVATE);
    const HCURSOR hand = ::LoadCursor(nullptr, IDC_HAND), arrow = ::LoadCursor(nullptr, IDC_ARROW);
    CRect row;
    ASSERT_TRUE(list.GetItemRect(1, &row, LVIR_LABEL));
    const LPARAM onItem = MAKELPARAM(row.left + 4, row.CenterPoint().y);
    list.SendMessage(WM_MOUSEMOVE, 0, onItem);
    EXPECT_EQ(1, engine().GetHotItem());
    EXPECT_EQ(hand, ::GetCursor());
    ::SetCursor(arrow);
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, onItem);
    ::SetCursor(arrow);
    // The arrow was set once more after the press, so the hand seen below has to come from the
    // release itself.
    list.SendMessage(WM_LBUTTONUP, 0, onItem);
    EXPECT_EQ(hand, ::GetCursor());
    // Below the items: the arrow, and a release keeps it.
    const LPARAM below = MAKELPARAM(row.left + 4, 270);
    list.SendMessage(WM_MOUSEMOVE, 0, below);
    EXPECT_EQ(-1, engine().GetHotItem());
    ::SetCursor(hand);
    // The hand was set just before, so finding the arrow afterwards proves that the release put
    // the tracked cursor back.
    list.SendMessage(WM_LBUTTONUP, 0, below);
    EXPECT_EQ(arrow, ::GetCursor());
}

TEST_F(ExListTest, TheSinkHearsKeysDoubleClicksClicksAndUnhandledNotifications) {
    // Writes each recorded callback as one string into a single list, so the test can compare the
    // order across different callbacks and not just their number.
    struct Sink : IListCtrlExSink {
        std::vector<std::string> heard;
        BOOL OnKeyDown(CListCtrl*, UINT key) override {
            heard.push_back("key " + std::to_string(key));
            // The value comes back as the result of WM_KEYDOWN, so an unusual number shows that
            // the sink's answer is passed through unchanged.
            return 5;
        }
        void OnDblClick(CListCtrl*, int, int, int item) override { heard.push_back("dbl " + std::to_string(item)); }
        BOOL OnMouseMove(CListCtrl*, int, int) override { return FALSE; }
        void OnColumnClick(NMHDR*, LRESULT*, int sort) override { heard.push_back("sort " + std::to_string(sort)); }
        void OnContextMenu(CListCtrl*, CWnd*) override { heard.push_back("menu"); }
        void OnChildNotify(UINT, WPARAM, LPARAM lParam, LRESULT*) override {
            heard.push_back("notify " + std::to_string(static_cast<int>(reinterpret_cast<NMHDR*>(lParam)->code)));
        }
    } sink;
    engine().SetSink(&sink);
    EXPECT_EQ(5, list.SendMessage(WM_KEYDOWN, VK_HOME));
    CRect row;
    list.GetItemRect(1, &row, LVIR_BOUNDS);
    list.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(row.left + 5, row.CenterPoint().y));
    NMHDR other{list.GetSafeHwnd(), 31, NM_RCLICK};
    host.SendMessage(WM_NOTIFY, 31, reinterpret_cast<LPARAM>(&other));
    NMLISTVIEW click{NMHDR{list.GetSafeHwnd(), 31, LVN_COLUMNCLICK}, -1, 0, 0, 0, 0, POINT{0, 0}, 0};
    host.SendMessage(WM_NOTIFY, 31, reinterpret_cast<LPARAM>(&click));
    list.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list.GetSafeHwnd()), 0);
    // The list's own item-change notices reach the sink too; they are left out here.
    const std::string changed = "notify " + std::to_string(static_cast<int>(LVN_ITEMCHANGED));
    sink.heard.erase(std::remove(sink.heard.begin(), sink.heard.end(), changed), sink.heard.end());
    // A double click is heard first as the list's NM_DBLCLK and then through OnDblClick. For the
    // column click it is the other way round: the sort callback comes first, with the new sort 1
    // for column 0, and the general notification follows.
    const std::vector<std::string> expected{"key " + std::to_string(VK_HOME),
                                            "notify " + std::to_string(static_cast<int>(NM_DBLCLK)), "dbl 1",
                                            "notify " + std::to_string(static_cast<int>(NM_RCLICK)), "sort 1",
                                            "notify " + std::to_string(static_cast<int>(LVN_COLUMNCLICK)), "menu"};
    EXPECT_EQ(expected, sink.heard);
    // The sink lives on this function's stack while the engine holds its address. It must be
    // detached before the function ends, because TearDown still destroys the windows and may cause
    // more callbacks.
    engine().SetSink(nullptr);
}

TEST_F(ExListTest, TheHeadersMenuListsTheColumnsAndItsChoiceTogglesOne) {
    CHeaderCtrl* header = list.GetHeaderCtrl();
    ASSERT_NE(header, nullptr);
    struct Shown {
        std::vector<std::string> texts;
        std::vector<UINT> states;
    };
    std::vector<Shown> menus;
    UINT choice = 0;
    // Stands in for the popup the user would see. It copies the texts and states while the menu is
    // at hand and returns the chosen command. The choice is captured by reference, so a later
    // assignment changes the next answer.
    SetPopupTracker([&](const PopupRequest& request) -> UINT {
        Shown shown;
        for (int i = 0; i < request.menu->GetMenuItemCount(); ++i) {
            CString text;
            request.menu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
            shown.texts.emplace_back(text.GetString());
            shown.states.push_back(request.menu->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION));
        }
        menus.push_back(shown);
        return choice;
    });
    const LPARAM at = MAKELPARAM(50, 20);
    // No hideable column: no menu.
    list.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(header->GetSafeHwnd()), at);
    EXPECT_TRUE(menus.empty());

    engine().SetColumnHideable(1, true);
    choice = 1;
    list.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(header->GetSafeHwnd()), at);
    // Work that the context menu message left in the queue has to run before the menus and the
    // column's visibility are checked.
    ProcessPendingEvents();
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].texts, (std::vector<std::string>{"列0", "列1", "列2"}));
    // The states were copied before the choice took effect, so column 1 still appears checked here
    // although it is hidden by now. The second menu shows it unchecked.
    EXPECT_TRUE(menus[0].states[1] & MF_CHECKED);
    EXPECT_FALSE(menus[0].states[1] & MF_GRAYED);
    EXPECT_TRUE(menus[0].states[0] & MF_GRAYED) << "not hideable";
    EXPECT_FALSE(engine().IsColumnVisible(1)) << "the choice hides it";

    // Shown again from the menu, now unchecked; a right click elsewhere
    // shows no column menu.
    list.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(header->GetSafeHwnd()), at);
    ProcessPendingEvents();
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_FALSE(menus[1].states[1] & MF_CHECKED);
    EXPECT_TRUE(engine().IsColumnVisible(1));
    list.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list.GetSafeHwnd()), at);
    EXPECT_EQ(menus.size(), 2u);
    // The tracker is not part of the fixture and refers to this function's locals, so it has to be
    // removed before they go out of scope.
    SetPopupTracker({});
}

// Leftmost-label mode (native column 0 not displayed first): Ctrl with the
// keypad plus fits every column to its widest text, the label column with
// its label's offset; a divider double click fits only the label columns.
TEST_F(ExListTest, CtrlPlusAndADividerDoubleClickFitColumnsInLeftmostLabelMode) {
    // Longer than the other texts in column 1, so the fitted width depends on finding the widest
    // row and not just the first one.
    SetText(1, 1, "一段相当长的说明文字");
    // Measures with the list's own font, since another font would give other widths, and puts the
    // old font back before the DC is released. With no items the result is 0.
    auto widest = [&](int logical) {
        CClientDC dc(&list);
        CFont* old = list.GetFont() ? dc.SelectObject(list.GetFont()) : nullptr;
        int w = 0;
        for (int i = 0; i < list.GetItemCount(); ++i) w = std::max<int>(w, dc.GetTextExtent(list.GetItemText(i, logical)).cx);
        if (old) dc.SelectObject(old);
        return w;
    };
    auto widths = [&] { return std::vector<int>{list.GetColumnWidth(0), list.GetColumnWidth(1), list.GetColumnWidth(2)}; };
    const std::vector<int> before{100, 100, 100};
    // The Ctrl key is pressed through a message as well, and counts as held until its WM_KEYUP
    // arrives. That is why every step using it ends with a release.
    auto press = [&](UINT key) { list.SendMessage(WM_KEYDOWN, key); };

    // Without the mode Ctrl+plus is the native list's.
    press(VK_CONTROL);
    press(VK_ADD);
    list.SendMessage(WM_KEYUP, VK_CONTROL);
    EXPECT_EQ(widths(), before);

    ASSERT_TRUE(engine().SetLabelInLeftmostColumn(true));
    // Entry n of the array names the native column shown at position n. Native column 1 comes
    // first and so becomes the label column, while native column 0 moves to 100-200.
    const int order[] = {1, 0, 2};
    ASSERT_TRUE(list.SetColumnOrderArray(3, const_cast<int*>(order)));
    press(VK_ADD);
    EXPECT_EQ(widths(), before) << "plus without Ctrl";
    // The selection box is drawn in the column displayed first, not in
    // native column 0 beside it.
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    CRect row;
    ASSERT_TRUE(list.GetItemRect(0, &row, LVIR_BOUNDS));
    const ImageData img = RenderWindowToImage(&list);
    EXPECT_EQ(img.ColorAt(row.left + 1, row.CenterPoint().y), GetSysColor(COLOR_HIGHLIGHT)) << "the box hugs its text";
    // Position 190 lies in native column 0, now displayed second, and must stay free of the
    // highlight.
    EXPECT_NE(img.ColorAt(row.left + 190, row.CenterPoint().y), GetSysColor(COLOR_HIGHLIGHT));
    press(VK_CONTROL);
    press(VK_ADD);
    CRect label, cell;
    ASSERT_TRUE(list.GetItemRect(0, &label, LVIR_LABEL));
    ASSERT_TRUE(list.GetHeaderCtrl()->GetItemRect(0, &cell));
    // Both rectangles belong to native column 0, so their difference is the label's indent,
    // wherever that column is displayed. The label column gets its text width plus this indent
    // plus 8; the other columns get text plus 12.
    EXPECT_EQ(list.GetColumnWidth(1), widest(1) + (label.left - cell.left) + 2 + 6) << "the label column, shown first";
    EXPECT_EQ(list.GetColumnWidth(0), widest(0) + 12) << "native column 0";
    EXPECT_EQ(list.GetColumnWidth(2), widest(2) + 12);
    list.SendMessage(WM_KEYUP, VK_CONTROL);

    // A divider double click: the label column fits, another column not.
    for (int c = 0; c < 3; ++c) list.SetColumnWidth(c, 100);
    CHeaderCtrl* header = list.GetHeaderCtrl();
    // The header is a child of the list, so its notification goes to the list and not to the host.
    // The index is a native column.
    auto dividerClick = [&](int physical) {
        NMHEADER nm{NMHDR{header->GetSafeHwnd(), static_cast<UINT_PTR>(header->GetDlgCtrlID()), HDN_DIVIDERDBLCLICKA},
                    physical, 0, nullptr};
        list.SendMessage(WM_NOTIFY, static_cast<WPARAM>(header->GetDlgCtrlID()), reinterpret_cast<LPARAM>(&nm));
    };
    dividerClick(2);
    EXPECT_EQ(widths(), before);
    dividerClick(1);
    EXPECT_EQ(list.GetColumnWidth(1), widest(1) + (label.left - cell.left) + 2 + 6);
    EXPECT_EQ(list.GetColumnWidth(2), 100);
}

// The label column's images: the state image left of the small image, both
// drawn by the engine and told apart by the hit test; with check boxes a
// press on the state image toggles the check and leaves the selection.
TEST_F(ExListTest, StateAndSmallImagesAreDrawnAndHitAndAPressOnTheBoxTogglesTheCheck) {
    // Lays one square tile per colour side by side: two colours at size 12 give a 24 by 12 image
    // in which x 0 to 11 take the first colour and 12 to 23 the second.
    auto strip = [](const std::vector<COLORREF>& colours, int size) {
        ImageData image;
        image.width = size * static_cast<int>(colours.size());
        image.height = size;
        image.argb.resize(static_cast<size_t>(image.width) * static_cast<size_t>(size));
        for (int x = 0; x < image.width; ++x) {
            // COLORREF keeps red in its lowest byte while the image wants alpha, red, green, blue
            // from the top, so the channels are put in place one by one with full alpha.
            const COLORREF c = colours[static_cast<size_t>(x / size)];
            for (int y = 0; y < size; ++y)
                image.argb[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)] =
                    0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        }
        return image;
    };
    const COLORREF unchecked = RGB(200, 0, 0), checked = RGB(0, 160, 0), icon = RGB(0, 0, 210);
    CImageList states, small;
    ASSERT_TRUE(states.Create(12, 12, ILC_COLOR32, 2, 0));
    // The mask colour magenta does not occur in the strip, so no pixel turns transparent. The
    // result is the index of the first image added.
    ASSERT_EQ(states.Add(strip({unchecked, checked}, 12), RGB(255, 0, 255)), 0);
    ASSERT_TRUE(small.Create(16, 16, ILC_COLOR32, 1, 0));
    ASSERT_EQ(small.Add(strip({icon}, 16), RGB(255, 0, 255)), 0);
    list.SetImageList(&states, LVSIL_STATE);
    list.SetImageList(&small, LVSIL_SMALL);
    list.SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_CHECKBOXES);
    // State images count from 1, because 0 means none: 1 is the unchecked tile and 2 the checked
    // one.
    LVITEM lv{LVIF_IMAGE | LVIF_STATE, 0, 0, INDEXTOSTATEIMAGEMASK(1), LVIS_STATEIMAGEMASK, nullptr, 0, 0, 0, 0};
    ASSERT_TRUE(list.SetItem(&lv));

    CRect box, picture, label;
    ASSERT_TRUE(engine().GetStateIconRect(0, box));
    // The third argument picks the part of the cell: 1 gives the small image's rectangle and 2 the
    // label's.
    ASSERT_TRUE(engine().GetSubItemRect(0, 0, 1, picture));
    ASSERT_TRUE(engine().GetSubItemRect(0, 0, 2, label));
    EXPECT_LE(box.right, picture.left);
    EXPECT_LE(picture.right, label.left);
    const int y = box.CenterPoint().y;
    struct Case {
        CPoint point;
        int item;
        UINT flags;
    };
    // One point for each part of the row, all at the same height. At 250 the point is in column 2
    // and still counts as the label of item 0; 395 is beyond the columns, which end at 300, and
    // hits nothing.
    const Case cases[] = {{CPoint(box.left + 5, y), 0, LVHT_ONITEMSTATEICON},
                          {CPoint(picture.left + 8, y), 0, LVHT_ONITEMICON},
                          {CPoint(label.left + 10, y), 0, LVHT_ONITEMLABEL},
                          {CPoint(250, y), 0, LVHT_ONITEMLABEL},
                          {CPoint(395, y), -1, LVHT_NOWHERE}};
    for (const Case& c : cases) {
        UINT flags = 0;
        EXPECT_EQ(list.HitTest(c.point, &flags), c.item) << c.point.x;
        EXPECT_EQ(flags, c.flags) << c.point.x;
    }

    const ImageData img = RenderWindowToImage(&list);
    EXPECT_EQ(img.ColorAt(box.left + 5, y), unchecked);
    EXPECT_EQ(img.ColorAt(picture.left + 8, picture.top + 10), icon);

    // The box toggles; the row stays unselected. A press on the label selects.
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(box.left + 5, y));
    list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(box.left + 5, y));
    EXPECT_EQ(list.GetItemState(0, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));
    EXPECT_EQ(list.GetItemState(0, LVIS_SELECTED), 0u);
    EXPECT_EQ(RenderWindowToImage(&list).ColorAt(box.left + 5, y), checked);
    // This press has no release after it, which shows that the check toggles when the button goes
    // down.
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(box.left + 5, y));
    EXPECT_EQ(list.GetItemState(0, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(label.left + 10, y));
    EXPECT_EQ(list.GetItemState(0, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
    EXPECT_EQ(list.GetItemState(0, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));

    // Leftmost-label mode: the images move into the column displayed first.
    CRect column0;
    // Taken before the columns are reordered, because it is compared with the picture's rectangle
    // from that same earlier layout.
    ASSERT_TRUE(list.GetHeaderCtrl()->GetItemRect(0, &column0));
    ASSERT_TRUE(engine().SetLabelInLeftmostColumn(true));
    const int order[] = {1, 0, 2};
    ASSERT_TRUE(list.SetColumnOrderArray(3, const_cast<int*>(order)));
    CRect moved;
    ASSERT_TRUE(engine().GetSubItemRect(0, 0, 1, moved));
    CRect first;
    ASSERT_TRUE(list.GetHeaderCtrl()->GetItemRect(1, &first));
    EXPECT_EQ(moved.left - first.left, picture.left - column0.left) << "the same distance from the column's left edge";
    UINT flags = 0;
    EXPECT_EQ(list.HitTest(CPoint(moved.left + 8, y), &flags), 0);
    EXPECT_EQ(flags, static_cast<UINT>(LVHT_ONITEMICON));
    // The image lists are locals of this function, so the list must let go of them before they are
    // destroyed.
    list.SetImageList(nullptr, LVSIL_STATE);
    list.SetImageList(nullptr, LVSIL_SMALL);
}

TEST_F(ExListTest, TheOlderHeaderShowsTheSortByTheTrianglesOfBitmap10319) {
    // The class setting outlasts the test. A destructor restores it even when a failed ASSERT
    // leaves the function early.
    struct ClassGuard {
        ~ClassGuard() { SetListCommonControlsClass(2); }
    } guard;
    // Has to come before the marks are enabled, since that call makes the images for the older
    // header.
    SetListCommonControlsClass(1);
    engine().EnableSortMarks(true, 2);
    CImageList* images = engine().SortImages();
    ASSERT_NE(nullptr, images) << "made when the marks are enabled";
    EXPECT_EQ(6, images->GetImageCount());
    EXPECT_EQ(12, images->GetImageSize().cx);
    EXPECT_EQ(images, list.GetHeaderCtrl()->GetImageList());
    HDITEM hdi{HDI_FORMAT | HDI_IMAGE, 0, nullptr, nullptr, 0, 0, 0, -1, 0};
    list.GetHeaderCtrl()->GetItem(1, &hdi);
    EXPECT_EQ(HDF_STRING | HDF_IMAGE | HDF_BITMAP_ON_RIGHT, hdi.fmt & (HDF_STRING | HDF_IMAGE | HDF_BITMAP_ON_RIGHT));
    // The older header shows the direction by an image alone, so the newer arrow flags must stay
    // clear.
    EXPECT_EQ(0, hdi.fmt & (HDF_SORTUP | HDF_SORTDOWN));
    EXPECT_EQ(5, hdi.iImage) << "ascending shows the downward triangle";
    engine().SetSortColumn(-2);
    // The mask in hdi is unchanged, so the same structure is filled again with the current format
    // and image.
    list.GetHeaderCtrl()->GetItem(1, &hdi);
    EXPECT_EQ(4, hdi.iImage) << "descending the upward one";
    list.GetHeaderCtrl()->GetItem(0, &hdi);
    EXPECT_EQ(0, hdi.fmt & HDF_IMAGE) << "other columns show text only";

    // The triangles: the apex row is narrow, the base row wide; grey is the mask.
    const ImageData* up = images->Image(4);
    ASSERT_NE(nullptr, up);
    // A pixel with alpha 0 was masked out, so a non-zero alpha means that the triangle covers it.
    const auto dark = [](const ImageData* image, int x, int y) { return (image->Pixel(x, y) >> 24) != 0; };
    // In the upward triangle row 3 covers x 5 but not x 2, and row 7 has widened to reach x 2. The
    // downward one has its wide row at 3 instead.
    EXPECT_TRUE(dark(up, 5, 3));
    EXPECT_FALSE(dark(up, 2, 3));
    EXPECT_TRUE(dark(up, 2, 7));
    EXPECT_FALSE(dark(up, 0, 0));
    const ImageData* down = images->Image(5);
    EXPECT_TRUE(dark(down, 2, 3));
    EXPECT_FALSE(dark(down, 2, 7));

    // A change of system colours replaces the image list, so the pointers fetched earlier are not
    // used from here on. The header must refer to the new list and keep showing image 4.
    list.SendMessage(WM_SYSCOLORCHANGE);
    ASSERT_NE(nullptr, engine().SortImages()) << "rebuilt";
    EXPECT_EQ(engine().SortImages(), list.GetHeaderCtrl()->GetImageList());
    list.GetHeaderCtrl()->GetItem(1, &hdi);
    EXPECT_EQ(4, hdi.iImage);
}

TEST_F(ExListTest, AHorizontalScrollRepaintsTheTintedStripBelowTheItemsWhereTheColumnNowIs) {
    engine().SetSortColumnTint(true, 2);
    const COLORREF tint = engine().GetTintColor();
    const COLORREF back = list.GetBkColor();
    CRect last, client;
    list.GetItemRect(2, &last, LVIR_BOUNDS);
    list.GetClientRect(&client);
    list.SetColumnWidth(2, 300);  // 500 pixels of columns in a 390-pixel list
    // Halfway between the last row and the bottom of the client area, where no item is drawn and
    // only the tinted strip shows.
    const int below = (last.bottom + client.bottom) / 2;
    ImageData img = RenderWindowToImage(&list);
    EXPECT_EQ(tint, img.ColorAt(150, below)) << "column 1 spans 100-200";
    EXPECT_EQ(back, img.ColorAt(50, below));
    list.SendMessage(WM_HSCROLL, SB_RIGHT);
    POINT origin{};
    ASSERT_TRUE(list.GetOrigin(&origin));
    // 500 pixels of columns less 390 of list leave 110 to scroll. Column 1 moves from 100-200 to
    // -10-90, so x 40 is now inside it and x 150 falls in column 2.
    ASSERT_EQ(110, origin.x);
    img = RenderWindowToImage(&list);
    EXPECT_EQ(tint, img.ColorAt(40, below)) << "now at -10 to 90";
    EXPECT_EQ(back, img.ColorAt(150, below));
    CRect row;
    list.GetItemRect(0, &row, LVIR_BOUNDS);
    EXPECT_EQ(tint, img.ColorAt(40, row.CenterPoint().y + 5)) << "the cells follow too";
}

TEST_F(ExListTest, WithoutFullRowTheSelectionBoxHugsTheTextOnItsAlignedSide) {
    // The first column's alignment is the one it was inserted with.
    ASSERT_TRUE(list.DeleteColumn(0));
    ASSERT_EQ(0, list.InsertColumn(0, "列0", LVCFMT_RIGHT, 100));
    // Deleting the column took its texts along, so the row needs its label again.
    SetText(0, 0, "行0");
    list.SetFocus();
    list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    CRect label;
    ASSERT_TRUE(engine().GetSubItemRect(0, 0, 2, label));
    const int y = label.CenterPoint().y;
    const ImageData img = RenderWindowToImage(&list);
    int textWidth = 0;
    {
        // Measured in the list's font, so the box's left edge can be worked out from the label's
        // right edge.
        CClientDC dc(&list);
        CFont* old = list.GetFont() ? dc.SelectObject(list.GetFont()) : nullptr;
        textWidth = dc.GetTextExtent(CString("行0")).cx;
        if (old) dc.SelectObject(old);
    }
    // The box runs from 8 pixels left of the text to the label's right edge.
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), img.ColorAt(label.right - textWidth - 5, y)) << "right-aligned: the box is at the right";
    EXPECT_EQ(list.GetBkColor(), img.ColorAt(label.left + 3, y)) << "and leaves the left of the cell";
    list.SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RenderWindowToImage(&list).ColorAt(label.left + 3, y)) << "full row fills it";
}

TEST_F(ExListTest, TheListViewRoutesItsListThroughTheEngine) {
    // Created through the runtime class, the way a framework makes its views, so this also covers
    // dynamic creation.
    CListViewEx* view = static_cast<CListViewEx*>(RUNTIME_CLASS(CListViewEx)->CreateObject());
    ASSERT_NE(nullptr, view) << "made by its runtime class";
    ASSERT_TRUE(view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &host, 77, nullptr));
    CListCtrl& inner = view->GetListCtrl();
    ASSERT_NE(nullptr, inner.GetSafeHwnd());
    for (int c = 0; c < 3; ++c) inner.InsertColumn(c, ("v" + std::to_string(c)).c_str(), LVCFMT_LEFT, 80);
    std::string first = "甲";
    LVITEM with{LVIF_TEXT | LVIF_PARAM, 0, 0, 0, 0, first.data(), 0, 0, 9, 0};
    inner.InsertItem(&with);
    // Without LVIF_PARAM the item's data is 0, which sets up the refusal checked further down.
    LVITEM without{LVIF_TEXT, 1, 0, 0, 0, first.data(), 0, 0, 0, 0};
    inner.InsertItem(&without);
    view->Engine().SetColumnHideable(1, true);
    view->Engine().ShowColumn(1, false);
    EXPECT_EQ(2, inner.GetHeaderCtrl()->GetItemCount());
    // Column 1 is hidden at this moment, so the text has nowhere to go in the native list. It has
    // to be kept aside and appear once the column is shown again.
    EXPECT_TRUE(inner.SetItemText(0, 1, "藏")) << "by logical column, through the engine";
    EXPECT_FALSE(inner.SetItemText(1, 1, "x")) << "an item whose data is 0 is refused";
    view->Engine().ShowColumn(1, true);
    EXPECT_EQ(CString("藏"), inner.GetItemText(0, 1));
    EXPECT_EQ(9, static_cast<int>(inner.GetItemData(0))) << "the caller's data";
    CRect client, listRect;
    view->GetClientRect(&client);
    inner.GetWindowRect(&listRect);
    EXPECT_EQ(client.Width(), listRect.Width()) << "the list fills the view";
    // The test does not delete the view: a framework view frees itself along with its window, so
    // the pointer must not be used after this.
    view->DestroyWindow();
}

namespace {
// Overrides the button column hook to record presses, so a test can see the row rectangle, item
// and column that the engine worked out.
class ButtonColumnEngine : public CListCtrlExImpl {
public:
    struct Press {
        CRect row;
        int item;
        int column;
    };
    std::vector<Press> presses;

protected:
    void OnButtonColumnClick(const CRect& row, int item, int column) override { presses.push_back({row, item, column}); }
};
}  // namespace

TEST_F(ExListTest, AnIconColumnListTakesPressesOnItsButtonColumnsAndADoubleClickTogglesTheCheck) {
    ButtonColumnEngine buttons;
    // A second engine attached to the fixture's list. The test calls it directly, while messages
    // sent to the list still go to the list's own engine.
    buttons.SetOwnerList(&list);
    buttons.SetListKind(1);
    buttons.SetButtonColumns({2});
    CRect row;
    ASSERT_TRUE(list.GetItemRect(1, &row, LVIR_BOUNDS));
    // True means the press was taken as a button press; false leaves it to the native handling.
    // Kind 1 and a listed column are both needed, as the two refusals below show.
    EXPECT_TRUE(buttons.OnLButtonDown(CPoint(250, row.CenterPoint().y))) << "native column 2 spans 200-300";
    ASSERT_EQ(1u, buttons.presses.size());
    EXPECT_EQ(1, buttons.presses[0].item);
    EXPECT_EQ(2, buttons.presses[0].column);
    EXPECT_EQ(row, buttons.presses[0].row);
    EXPECT_FALSE(buttons.OnLButtonDown(CPoint(150, row.CenterPoint().y))) << "another column gets the native handling";
    buttons.SetListKind(0);
    EXPECT_FALSE(buttons.OnLButtonDown(CPoint(250, row.CenterPoint().y))) << "only an icon-column list has button columns";
    EXPECT_EQ(1u, buttons.presses.size());

    CImageList states;
    ASSERT_TRUE(states.Create(12, 12, ILC_COLOR32, 2, 0));
    ImageData strip;
    strip.width = 24;
    strip.height = 12;
    // The two 12-pixel images are the same grey, because this test reads the state index and not
    // the drawn pixels.
    strip.argb.assign(24 * 12, 0xFF808080u);
    ASSERT_EQ(0, states.Add(strip, RGB(255, 0, 255)));
    list.SetImageList(&states, LVSIL_STATE);
    list.SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_CHECKBOXES);
    list.SetItemState(0, INDEXTOSTATEIMAGEMASK(1), LVIS_STATEIMAGEMASK);
    CRect box;
    ASSERT_TRUE(engine().GetStateIconRect(0, box));
    // State 1 becomes 2 from the double click message alone, with no press sent before it.
    list.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(box.left + 4, box.CenterPoint().y));
    EXPECT_EQ(INDEXTOSTATEIMAGEMASK(2), list.GetItemState(0, LVIS_STATEIMAGEMASK));
    EXPECT_EQ(0u, list.GetItemState(0, LVIS_SELECTED)) << "the double click on the box only toggles";
}

TEST_F(ExListTest, AListTheNativeListPaintsGetsColumnZerosStripAndImagesPaintedAgain) {
    CListCtrlEx plain;
    // Without LVS_OWNERDRAWFIXED the native list draws the rows itself, and the engine has to
    // paint the tint and the images over its result.
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, RECT{10, 10, 400, 280}, &host, 32));
    for (int c = 0; c < 2; ++c) plain.InsertColumn(c, ("列" + std::to_string(c)).c_str(), LVCFMT_LEFT, 100);
    // A 16-pixel icon: its left half transparent, its right half blue.
    CImageList small;
    ASSERT_TRUE(small.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 0));
    ImageData icon;
    icon.width = icon.height = 16;
    // 0xC0 is 192, so an opaque icon pixel is expected as RGB(0, 0, 192) below.
    icon.argb.assign(256, 0xFF0000C0u);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) icon.argb[static_cast<size_t>(y * 16 + x)] = 0xFFFF00FFu;
    // Magenta is the mask colour, which makes columns 0 to 7 of the icon transparent. The pixel at
    // offset 3 therefore shows the background behind the icon, and the one at offset 12 the icon
    // itself.
    ASSERT_EQ(0, small.Add(icon, RGB(255, 0, 255)));
    plain.SetImageList(&small, LVSIL_SMALL);
    std::string text = "行";
    LVITEM item{LVIF_TEXT | LVIF_IMAGE, 0, 0, 0, 0, text.data(), 0, 0, 0, 0};
    plain.InsertItem(&item);
    plain.Engine().SetSortColumnTint(true, 1);
    CRect picture;
    ASSERT_TRUE(plain.GetSubItemRect(0, 0, LVIR_ICON, picture));
    const int y = picture.top + 8;
    ImageData img = RenderWindowToImage(&plain);
    EXPECT_EQ(plain.Engine().GetTintColor(), img.ColorAt(picture.left + 3, y)) << "the strip left of the label in the tint";
    const COLORREF blue = img.ColorAt(picture.left + 12, y);
    EXPECT_EQ(RGB(0, 0, 192), blue);
    plain.SetFocus();
    plain.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    img = RenderWindowToImage(&plain);
    // Only a change from the plain blue is required; the exact blended colour is left open.
    EXPECT_NE(blue, img.ColorAt(picture.left + 12, y)) << "selected in the focused list: the focus blend";
    // The image list is declared after the control and is destructed before it, so the window is
    // destroyed here while the images still exist.
    plain.DestroyWindow();
}
