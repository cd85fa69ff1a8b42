/*
 * Drives the splitter windows of split pages by direct calls, sent messages and simulated mouse
 * input, and checks pane sizes, hit codes, selection moves, hiding and message forwarding.
 * MakeSplitter builds each splitter over the fixture's frame and fills it with panes of a chosen
 * runtime class; the pane classes record what the splitter sends or asks. The frame carries the
 * shared state: its m_pSelectedPane decides which pane a key or right click concerns, and its page
 * record decides whether bars can be dragged. Expected positions are built from the splitter's own
 * m_cxSplitterGap, so they hold for different gap widths.
 */
#include <gtest/gtest.h>

#include <map>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/ui/ProgramGlobals.h"
#include "pages/STSplitterWnd.h"
#include "grid/reports/PaneFocusTarget.h"
#include "pages/split/VqSplitViewBase.h"
#include "platform/ui/TestInput.h"
#include "tests/frames/pages/PageFixture.h"

namespace {

// A pane that counts the messages it is sent.
class CountingPane : public CWnd {
    // CreateView makes panes from a CRuntimeClass, so each pane class here needs dynamic creation
    // and a default constructor.
    DECLARE_DYNCREATE(CountingPane)
public:
    // Made by the splitter, deleted with its window (as views are).
    void PostNcDestroy() override { delete this; }
    std::map<UINT, int> received;
    // Counts before handing on, so a message is recorded whatever the base class does with it. The
    // map starts an id at 0 on first use, so reading an id that never arrived gives 0.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        ++received[message];
        return CWnd::OnWndMsg(message, wParam, lParam, pResult);
    }
};
IMPLEMENT_DYNCREATE(CountingPane, CWnd)

// A pane that takes the selection over when it accepts, deleted with its window.
class GridPane : public CWnd, public IPaneFocusTarget {
    DECLARE_DYNCREATE(GridPane)
public:
    void PostNcDestroy() override { delete this; }
    // Records who was left and with which key, then gives the answer the test put in accept
    // beforehand.
    int MoveFocusFrom(CWnd* previous, UINT key) override {
        moves.emplace_back(previous, key);
        return accept;
    }
    std::vector<std::pair<CWnd*, UINT>> moves;
    int accept = 1;
};
IMPLEMENT_DYNCREATE(GridPane, CWnd)

// A split view that records where its block menu was asked for.
class MenuPane : public CVqSplitViewBase {
    DECLARE_DYNCREATE(MenuPane)
public:
    std::vector<UINT> menus;
    // Records the flags and returns without opening a menu, so the test has nothing to dismiss.
    int BuildBlockContextMenu(UINT flags, CPoint) override {
        menus.push_back(flags);
        return 1;
    }
};
IMPLEMENT_DYNCREATE(MenuPane, CVqSplitViewBase)

struct SplitterTest : pagetest::PageFixture {
    // A split-page window of rows x cols panes over the frame's client area.
    template <class Splitter = ST_SplitterWnd>
    Splitter* MakeSplitter(int rows, int cols, int mode, CRect area,
                           const CRuntimeClass* paneClass = RUNTIME_CLASS(CountingPane)) {
        auto* splitter = new Splitter;
        splitter->m_bAutoDelete = TRUE;  // goes with its window
        // The type test is exact: a class derived from ST_SplitterWnd skips this line and must set
        // m_bHorizontal itself, as FixedSizesShareTheExtent does. Only one row of two columns
        // turns it on.
        if constexpr (std::is_same_v<Splitter, ST_SplitterWnd>) splitter->m_bHorizontal = rows == 1 && cols == 2;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
        // function returns the splitter.
        EXPECT_TRUE(splitter->CreateStatic(frame, rows, cols, WS_CHILD | WS_VISIBLE, kSplitterId));
        splitter->SetPaneMode(mode, nullptr);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                EXPECT_TRUE(splitter->CreateView(r, c, paneClass, SIZE{100, 100}, nullptr));
        // Sized last, when all panes exist, so that this move reaches a complete grid.
        splitter->MoveWindow(&area);
        return splitter;
    }
    // Gives the pane's rectangle in the splitter's client coordinates, so expected values do not
    // depend on where the frame stands on the screen. The pane must exist, as its pointer is used
    // unchecked.
    static CRect PaneRect(CWnd* splitter, int row, int col) {
        CWnd* pane = static_cast<CSplitterWnd*>(splitter)->GetPane(row, col);
        CRect rect;
        pane->GetWindowRect(&rect);
        splitter->ScreenToClient(&rect);
        return rect;
    }
    void SetPage(int fixedSize) {
        PageRecord record;
        record.m_strName = "拆分测试";
        // Handed to the frame through GetPageRecord below; 1 makes the page refuse bar drags, 0
        // allows them.
        record.m_bFixedSize = fixedSize;
        frame->GetPageRecord(&record);
    }
};

TEST_F(SplitterTest, TwoPanesFollowTheSplitRatio) {
    ST_SplitterWnd* splitter = MakeSplitter(1, 2, 5, CRect(0, 0, 1000, 300));
    const int g = splitter->m_cxSplitterGap;
    // With a gap of 0 the rectangles below would not show which pane gives up room for the bar.
    ASSERT_GE(g, 1);
    splitter->SetSplitRatio(0.3f);
    EXPECT_TRUE(splitter->LayoutPanes(FALSE));
    EXPECT_EQ(splitter->ColumnInfo(0).nCurSize, 300);
    EXPECT_EQ(splitter->ColumnInfo(1).nCurSize, 700);
    EXPECT_EQ(PaneRect(splitter, 0, 0), CRect(0, 0, 300, 300));
    // The two sizes add up to the full 1000, so the gap is taken from the second pane's window: it
    // starts at 300 + g and still ends at 1000.
    EXPECT_EQ(PaneRect(splitter, 0, 1), CRect(300 + g, 0, 300 + g + 700 - g, 300));

}

TEST_F(SplitterTest, LibraryLayoutGivesIdealSizesAndTheRestToTheLast) {
    auto* splitter = MakeSplitter<CVqSplitterWnd>(1, 4, 3, CRect(0, 0, 1000, 200));
    const int g = splitter->m_cxSplitterGap;
    splitter->SetColumnInfo(0, 200, 0);
    splitter->SetColumnInfo(1, 50, 80);  // below its minimum: hidden
    splitter->SetColumnInfo(2, 300, 0);
    splitter->RecalcLayout();
    EXPECT_EQ(splitter->ColumnInfo(0).nCurSize, 200);
    EXPECT_EQ(splitter->ColumnInfo(1).nCurSize, 0);
    EXPECT_EQ(splitter->ColumnInfo(2).nCurSize, 300);
    // Unlike LayoutPanes, this layout leaves the gaps out of the column sizes. The hidden column
    // takes 0 but keeps its gap, so the last one gets 1000 - (200 + 0 + 300) less three gaps.
    EXPECT_EQ(splitter->ColumnInfo(3).nCurSize, 1000 - 500 - 3 * g);
    EXPECT_EQ(PaneRect(splitter, 0, 3).left, 500 + 3 * g);
}

TEST_F(SplitterTest, HitCodesOfBarsAndCrossings) {
    // Row 0 is 100 high and column 0 is 150 wide, so y = 100 and x = 150 are the first pixels of
    // the bars. The codes are 101 on the row bar, 201 on the column bar, 301 where both meet and 0
    // inside a pane.
    auto* splitter = MakeSplitter<CVqSplitterWnd>(2, 2, 3, CRect(0, 0, 400, 400));
    splitter->SetRowInfo(0, 100, 0);
    splitter->SetColumnInfo(0, 150, 0);
    splitter->RecalcLayout();
    struct Case {
        CPoint pt;
        int hit;
    } cases[] = {{{50, 100}, 101}, {{150, 50}, 201}, {{150, 100}, 301}, {{50, 50}, 0}, {{300, 300}, 0}};
    for (const Case& c : cases) EXPECT_EQ(splitter->HitTest(c.pt), c.hit) << c.pt.x << "," << c.pt.y;
}

TEST_F(SplitterTest, NeighboursWrapInEveryDirection) {
    auto* splitter = MakeSplitter<CVqSplitterWnd>(2, 2, 3, CRect(0, 0, 400, 400));
    CWnd* p00 = splitter->GetPane(0, 0);
    CWnd* p01 = splitter->GetPane(0, 1);
    CWnd* p10 = splitter->GetPane(1, 0);
    CWnd* p11 = splitter->GetPane(1, 1);
    // R and L run along the rows, B and T along the columns, and each run continues in the next or
    // previous line before wrapping round. From p01, R goes to p10; from p10, B goes to p01. An
    // unknown letter or a null pane gives null.
    struct Case {
        CWnd* from;
        char direction;
        CWnd* to;
    } cases[] = {{p01, 'R', p10}, {p11, 'R', p00}, {p00, 'B', p10}, {p10, 'B', p01}, {p00, 'L', p11},
                 {p10, 'L', p01}, {p00, 'T', p11}, {p11, 'T', p01}, {p00, 'X', nullptr}, {nullptr, 'R', nullptr}};
    for (const Case& c : cases) EXPECT_EQ(splitter->FindNeighbourPane(c.from, c.direction), c.to) << c.direction;

    // Tab from the last pane selects the first.
    frame->m_pSelectedPane = p11;
    // The splitter gets the pane in wParam and the address of the key message in lParam; a result
    // of 1 means the selection moved.
    MSG tab{p11->GetSafeHwnd(), WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
    EXPECT_EQ(splitter->SendMessage(ParentKeyMessage(), reinterpret_cast<WPARAM>(p11), reinterpret_cast<LPARAM>(&tab)), 1);
    EXPECT_EQ(frame->m_pSelectedPane, p00);
}

TEST_F(SplitterTest, GridsTakeTheSelectionOverWhenLeftAtTheirEdge) {
    auto* splitter = MakeSplitter<CVqSplitterWnd>(2, 1, 3, CRect(0, 0, 400, 400), RUNTIME_CLASS(GridPane));
    auto* top = static_cast<GridPane*>(splitter->GetPane(0, 0));
    auto* bottom = static_cast<GridPane*>(splitter->GetPane(1, 0));
    struct Case {
        GridPane* from;
        UINT key;
        int accept;      // whether the other grid takes the move
        LRESULT result;
        UINT keyGiven;   // the key the other grid is asked with
    } cases[] = {
        {top, VK_DOWN, 1, 1, VK_DOWN},
        {top, VK_DOWN, 0, 0, VK_DOWN},   // declined (not at the edge): the selection stays
        {bottom, VK_UP, 1, 1, VK_UP},
        {bottom, VK_UP, 0, 0, VK_UP},
        {top, VK_TAB, 0, 1, 0},          // Tab moves the pane anyway; the row follows as it can
    };
    for (const Case& c : cases) {
        GridPane* to = c.from == top ? bottom : top;
        // Both grids serve several cases, so earlier moves must go before the exact comparison
        // below.
        to->moves.clear();
        to->accept = c.accept;
        frame->m_pSelectedPane = c.from;
        MSG key{c.from->GetSafeHwnd(), WM_KEYDOWN, c.key, 0, 0, {0, 0}};
        EXPECT_EQ(splitter->SendMessage(ParentKeyMessage(), reinterpret_cast<WPARAM>(c.from),
                                        reinterpret_cast<LPARAM>(&key)),
                  c.result)
            << c.key;
        // Exactly one request, naming the pane being left. Tab is passed on as key 0, and its last
        // case moves the selection although the grid answers 0.
        EXPECT_EQ(to->moves, (std::vector<std::pair<CWnd*, UINT>>{{c.from, c.keyGiven}})) << c.key;
        EXPECT_EQ(frame->m_pSelectedPane, c.result ? to : c.from) << c.key;
    }
}

TEST_F(SplitterTest, RightClickAsksTheSelectedSplitViewForItsBlockMenu) {
    auto* splitter = MakeSplitter<CVqSplitterWnd>(1, 2, 3, CRect(0, 0, 400, 400), RUNTIME_CLASS(MenuPane));
    auto* pane = static_cast<MenuPane*>(splitter->GetPane(0, 1));
    frame->m_pSelectedPane = pane;
    // The click lies near the top left corner, yet the pane in column 1 is asked: the frame's
    // selection picks the pane, not the point.
    splitter->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(pane->menus, std::vector<UINT>{MK_RBUTTON});
    // Mode 2 splitters show no menu.
    splitter->SetPaneMode(2, nullptr);
    splitter->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(pane->menus.size(), 1u);
}

TEST_F(SplitterTest, OnePaneHasNoNeighbourToMoveTo) {
    auto* splitter = MakeSplitter<CVqSplitterWnd>(1, 1, 3, CRect(0, 0, 400, 400));
    CWnd* only = splitter->GetPane(0, 0);
    frame->m_pSelectedPane = only;
    MSG tab{only->GetSafeHwnd(), WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
    // Wrapping from the only pane leads back to itself, which counts as no move, so the result is
    // 0.
    EXPECT_EQ(splitter->SendMessage(ParentKeyMessage(), reinterpret_cast<WPARAM>(only), reinterpret_cast<LPARAM>(&tab)), 0);
    EXPECT_EQ(frame->m_pSelectedPane, only);
    // A key message without pane and MSG is answered with 0 as well.
    EXPECT_EQ(splitter->SendMessage(ParentKeyMessage(), 0, 0), 0);
}

TEST_F(SplitterTest, MaximizeParksTheOtherColumnAndShowsItAgain) {
    ST_SplitterWnd* splitter = MakeSplitter(1, 2, 5, CRect(0, 0, 1000, 300));
    // Laid out first so that there are sizes to save; the restored 500 checked at the end comes
    // from here.
    splitter->LayoutPanes(FALSE);
    CWnd* keep = splitter->GetPane(0, 0);
    CWnd* other = splitter->GetPane(0, 1);
    splitter->ToggleMaximizePane(keep, 29987);
    // The hidden column leaves the count, but its window lives on under another control id. MFC
    // numbers panes 0xE900 + row * 16 + column, so 0xE901 is row 0, column 1, which the pane gets
    // back when shown.
    EXPECT_EQ(splitter->GetColumnCount(), 1);
    EXPECT_TRUE(splitter->IsPaneHidden(1));
    EXPECT_EQ(other->GetDlgCtrlID(), 0xE902);
    EXPECT_FALSE(other->IsWindowVisible());
    EXPECT_EQ(splitter->GetPaneSafe(0, 1), nullptr);
    EXPECT_EQ(PaneRect(splitter, 0, 0).Width(), 1000);

    // The same call with the same pane and command undoes the hiding.
    splitter->ToggleMaximizePane(keep, 29987);
    EXPECT_EQ(splitter->GetColumnCount(), 2);
    EXPECT_EQ(other->GetDlgCtrlID(), 0xE901);
    EXPECT_TRUE(other->IsWindowVisible());
    EXPECT_TRUE(splitter->m_rectHidden.IsRectEmpty());
    EXPECT_EQ(splitter->ColumnInfo(0).nCurSize, 500);  // the sizes saved at hiding
}

TEST_F(SplitterTest, DraggingABarNeedsAResizablePage) {
    for (int fixed : {1, 0}) {
        SetPage(fixed);
        ST_SplitterWnd* splitter = MakeSplitter(1, 2, 5, CRect(0, 0, 1000, 300));
        splitter->SetSplitRatio(0.3f);
        splitter->LayoutPanes(FALSE);
        // The middle of the gap, which starts at 300 where the first pane ends.
        const int bar = 300 + splitter->m_cxSplitterGap / 2;
        SimulateMouseDown(splitter, CPoint(bar, 100));
        SimulateMouseMove(splitter, CPoint(600, 100));
        SimulateMouseUp(splitter, CPoint(600, 100));
        if (fixed) {
            EXPECT_EQ(splitter->ColumnInfo(0).nCurSize, 300);
            EXPECT_FLOAT_EQ(splitter->GetSplitRatio(), 0.3f);
            EXPECT_EQ(frame->PageRecordRef().m_nChangeCount, 0);
        } else {
            // The column takes the release position, 600 of 1000, which also becomes the ratio
            // 0.6. The move and the release together count as one change of the page.
            EXPECT_EQ(splitter->ColumnInfo(0).nCurSize, 600);
            EXPECT_FLOAT_EQ(splitter->GetSplitRatio(), 0.6f);
            EXPECT_EQ(frame->PageRecordRef().m_nChangeCount, 1);
            EXPECT_EQ(PaneRect(splitter, 0, 1).left, 600 + splitter->m_cxSplitterGap);
        }
        // Both passes create their splitter under the same frame with the same id, so the first
        // must be gone before the second.
        splitter->DestroyWindow();
    }
}

TEST_F(SplitterTest, AnswersReachEveryPaneOnce) {
    ST_SplitterWnd* splitter = MakeSplitter(2, 2, 3, CRect(0, 0, 400, 400));
    int answer = 0;
    EXPECT_EQ(splitter->SendMessage(g_uMsgCommData, 0, reinterpret_cast<LPARAM>(&answer)), 0);
    // With lParam 0 nothing is passed on, which is why each pane's count below stays at 1 after
    // two messages.
    EXPECT_EQ(splitter->SendMessage(g_uMsgCommData, 0, 0), 0);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(static_cast<CountingPane*>(splitter->GetPane(r, c))->received[g_uMsgCommData], 1);
}

TEST_F(SplitterTest, FixedSizesShareTheExtent) {
    // The extent is 500. Two fixed panes share what their minimums leave: 500 - 100 - 200 = 200,
    // so 100 more each. One fixed pane keeps its minimum and the other takes the rest, 500 - 120 =
    // 380. The ratio counts only when neither is fixed. Minimums of 300 + 300 exceed the extent
    // and are kept, so the sizes then add up to 600.
    struct Case {
        int m0, m1;
        bool f0, f1;
        int s0, s1;
    } cases[] = {
        {100, 200, true, true, 200, 300},  // d = 100 each
        {0, 0, false, false, 150, 350},    // ratio 0.3
        {100, 0, true, false, 100, 400},
        {0, 120, false, true, 380, 120},
        {300, 300, true, true, 300, 300},  // no room: both keep their minimum
    };
    for (const Case& c : cases) {
        // Lets each case choose which columns count as fixed; the row is ignored, as there is only
        // one.
        struct Fixed : ST_SplitterWnd {
            bool f[2] = {};
            BOOL IsPaneFixedWidth(int, int col) override { return f[col]; }
        };
        auto* splitter = MakeSplitter<Fixed>(1, 2, 5, CRect(0, 0, 500, 100));
        splitter->m_bHorizontal = 1;
        splitter->f[0] = c.f0;
        splitter->f[1] = c.f1;
        splitter->SetSplitRatio(0.3f);
        splitter->ColumnInfo(0).nMinSize = c.m0;
        splitter->ColumnInfo(1).nMinSize = c.m1;
        splitter->LayoutPanes(FALSE);
        EXPECT_EQ(splitter->ColumnInfo(0).nCurSize, c.s0) << c.m0 << "/" << c.m1;
        EXPECT_EQ(splitter->ColumnInfo(1).nCurSize, c.s1) << c.m0 << "/" << c.m1;
        splitter->DestroyWindow();
    }
}

}  // namespace
