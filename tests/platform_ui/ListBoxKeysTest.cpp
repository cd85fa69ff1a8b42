// A list box tells its owner of every selection the user makes, by mouse or
// by keyboard; a selection set by the program is not announced.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Dc.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/Wnd.h"

namespace {

class NoticeRecorder : public CWnd {
public:
    std::vector<int> selections;  // the list's selection at each LBN_SELCHANGE
    CListBox* list = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND && HIWORD(wParam) == LBN_SELCHANGE && list) selections.push_back(list->GetCurSel());
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST(ListBoxKeys, AnArrowKeyAnnouncesTheSelectionItMoved) {
    for (DWORD style : {DWORD{LBS_NOTIFY}, DWORD{LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS}, DWORD{0}}) {
        SCOPED_TRACE(style);
        NoticeRecorder parent;
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP | WS_VISIBLE, 0, 0, 220, 200, nullptr, nullptr));
        CListBox list;
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | style, RECT{0, 0, 200, 180}, &parent, 21));
        parent.list = &list;
        for (const char* text : {"代码", "名称", "10076", "现价"}) list.AddString(text);
        list.SetCurSel(1);
        EXPECT_TRUE(parent.selections.empty()) << "the program's own choice is not announced";
        list.SetFocus();
        SimulateKey(&list, VK_DOWN);
        SimulateKey(&list, VK_UP);
        SimulateKey(&list, VK_UP);
        SimulateKey(&list, VK_UP);  // already at the top: nothing moves
        if (style & LBS_NOTIFY)
            EXPECT_EQ(parent.selections, (std::vector<int>{2, 1, 0}));
        else
            EXPECT_TRUE(parent.selections.empty());
        EXPECT_EQ(list.GetCurSel(), 0);
        parent.list = nullptr;
        list.DestroyWindow();
        parent.DestroyWindow();
    }
}

// Fills each row with its own colour, framed in blue while selected.
class FilledRowsList : public CListBox {
public:
    static COLORREF RowColour(int row) { return row % 2 ? RGB(255, 0, 0) : RGB(0, 160, 0); }
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override { mis->itemHeight = 14; }
    void DrawItem(LPDRAWITEMSTRUCT dis) override {
        CDC* dc = CDC::FromHandle(dis->hDC);
        CRect r(dis->rcItem);
        dc->FillSolidRect(&r, RowColour(static_cast<int>(dis->itemID)));
        if (dis->itemState & ODS_SELECTED) {
            CBrush frame(RGB(0, 0, 255));
            dc->FrameRect(&r, &frame);
        }
    }
};

// An owner-drawn list draws the border its style asks for outside its rows:
// the selected first row's frame lies inside the border, each row is drawn
// whole at its measured height, and without WS_HSCROLL no horizontal bar
// takes a row's room (the rows reach the bottom border). Without WS_BORDER
// the first row starts at the box's edge.
TEST(ListBoxRows, TheBorderLiesOutsideTheRowsAndNoHorizontalBarHidesThem) {
    for (const bool border : {true, false}) {
        SCOPED_TRACE(border ? "WS_BORDER" : "no border");
        CWnd parent;
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP | WS_VISIBLE, 0, 0, 240, 220, nullptr, nullptr));
        FilledRowsList list;
        const DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWFIXED | (border ? WS_BORDER : 0);
        ASSERT_TRUE(list.Create(style, RECT{10, 10, 210, 110}, &parent, 23));
        for (int i = 0; i < 20; ++i) list.AddString("行");
        list.SetCurSel(0);
        const ImageData image = RenderWindowToImage(&list);
        ASSERT_FALSE(image.IsNull());
        const int edge = border ? 1 : 0;
        const int x = 40;
        if (border) {
            EXPECT_NE(image.ColorAt(x, 0), RGB(0, 0, 255)) << "the border, not the row's frame, at the top";
            EXPECT_NE(image.ColorAt(0, 30), FilledRowsList::RowColour(1)) << "the border at the left";
        }
        EXPECT_EQ(image.ColorAt(x, edge), RGB(0, 0, 255)) << "the selected row's frame, whole";
        EXPECT_EQ(image.ColorAt(x, edge + 13), RGB(0, 0, 255));
        for (int y = edge + 1; y < edge + 13; ++y) EXPECT_EQ(image.ColorAt(x, y), FilledRowsList::RowColour(0)) << y;
        for (int y = edge + 14; y < edge + 28; ++y) EXPECT_EQ(image.ColorAt(x, y), FilledRowsList::RowColour(1)) << y;
        // The last pixel line inside the box is a row's, not a scroll bar's.
        const COLORREF bottom = image.ColorAt(x, image.height - 1 - edge);
        EXPECT_TRUE(bottom == FilledRowsList::RowColour(0) || bottom == FilledRowsList::RowColour(1))
            << std::hex << bottom;
        list.DestroyWindow();
        parent.DestroyWindow();
    }
}

}  // namespace
